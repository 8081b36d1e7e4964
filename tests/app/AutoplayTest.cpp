// The headless autoplay: the bot wins the first level with seed 1, loses it holding fire, and the
// same seed replays the same game; the balance report of the first two levels, which a newcomer
// (the person bot) wins every time.
#include <gtest/gtest.h>

#include <sstream>

#include "GameProcess.h"

namespace Gv::Tests {
namespace {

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

// The row of `level` in a balance table, empty when there is none.
std::string Row(const std::string& table, int level) {
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream cells(line);
        int n = 0;
        if (cells >> n && n == level && line.find('|') != std::string::npos) return line;
    }
    return {};
}

TEST(Autoplay, ThePersonBotWinsTheFirstTwoLevelsOfTheBalanceReport) {
    TempDir dir;
    GameRun report =
        Game(dir, "--headless --balance --seeds 3 --levels 2 --bot person --data-dir " + dir.File("d"));
    ASSERT_EQ(report.code, 0) << report.err << report.out;
    EXPECT_NE(report.out.find("balance: bot person, seeds 1..3"), std::string::npos) << report.out;
    for (int level : {1, 2}) {
        std::string row = Row(report.out, level);
        ASSERT_FALSE(row.empty()) << "no row for level " << level << " in\n" << report.out;
        EXPECT_NE(row.find("| 100% |"), std::string::npos) << row;
    }
    EXPECT_TRUE(Row(report.out, 3).empty()) << report.out;
}

}  // namespace
}  // namespace Gv::Tests
