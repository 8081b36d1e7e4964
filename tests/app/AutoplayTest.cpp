// The headless autoplay: the bot wins the first level with seed 1, loses it holding fire, and the
// same seed replays the same game.
#include <gtest/gtest.h>

#include "GameProcess.h"

namespace Gv::Tests {
namespace {

// The line of each level without its wall-clock frame times.
std::string Results(const std::string& out) {
    std::string kept;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("level ", 0) == 0) kept += line.substr(0, line.find(" | frame ms")) + "\n";
    return kept;
}

TEST(Autoplay, WinsTheFirstLevelWithSeedOneAndLosesItHoldingFire) {
    TempDir dir;
    GameRun won = Game(dir, "--headless --autoplay --levels 1 --seed 1 --data-dir " + dir.File("a"));
    ASSERT_EQ(won.code, 0) << won.err;
    EXPECT_NE(won.out.find("level 1: won"), std::string::npos) << won.out;
    GameRun again = Game(dir, "--headless --autoplay --levels 1 --seed 1 --data-dir " + dir.File("b"));
    EXPECT_EQ(Results(again.out), Results(won.out));

    GameRun lost =
        Game(dir, "--headless --autoplay --hold-fire --levels 1 --seed 1 --data-dir " + dir.File("c"));
    ASSERT_EQ(lost.code, 0) << lost.err;
    EXPECT_NE(lost.out.find("level 1: lost | shots ak47 0 bazooka 0 m40 0 | kills 0 | base damage 300"),
              std::string::npos)
        << lost.out;
}

}  // namespace
}  // namespace Gv::Tests
