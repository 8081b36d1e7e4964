// The headless autoplay: the bot wins the first level with seed 1, landing its sniper shots, loses
// it holding fire, and the same seed replays the same game; the all-seeing bot wins the last level;
// the balance report of the first two levels, which a newcomer (the person bot) wins every time.
#include <gtest/gtest.h>

#include <sstream>

#include "GameProcess.h"

namespace Gv::Tests {
namespace {

// The count after `weapon` in the part of a level line that starts with `part` ("shots", "hits").
int CountIn(const std::string& line, const std::string& part, const std::string& weapon) {
    size_t at = line.find("| " + part + " ");
    if (at == std::string::npos) return -1;
    at = line.find(" " + weapon + " ", at);
    return at == std::string::npos ? -1 : std::stoi(line.substr(at + weapon.size() + 2));
}

TEST(Autoplay, WinsTheFirstLevelWithSeedOneAndLosesItHoldingFire) {
    TempDir dir;
    GameRun won = Game(dir, "--headless --autoplay --levels 1 --seed 1 --data-dir " + dir.File("a"));
    ASSERT_EQ(won.code, 0) << won.err;
    EXPECT_NE(won.out.find("level 1: won"), std::string::npos) << won.out;
    // The scope magnifies the view: aimed as without it, the shots would swing past the target.
    const int sniperShots = CountIn(won.out, "shots", "m40");
    EXPECT_GT(sniperShots, 0) << won.out;
    EXPECT_GE(2 * CountIn(won.out, "hits", "m40"), sniperShots) << won.out;
    GameRun again = Game(dir, "--headless --autoplay --levels 1 --seed 1 --data-dir " + dir.File("b"));
    EXPECT_EQ(Results(again.out), Results(won.out));

    GameRun lost =
        Game(dir, "--headless --autoplay --hold-fire --levels 1 --seed 1 --data-dir " + dir.File("c"));
    ASSERT_EQ(lost.code, 0) << lost.err;
    EXPECT_NE(lost.out.find("level 1: lost | shots ak47 0 bazooka 0 m40 0 | kills 0 | base damage 300"),
              std::string::npos)
        << lost.out;
}

TEST(Autoplay, ThePerfectBotWinsTheLastLevel) {
    TempDir dir;
    GameRun last = Game(
        dir, "--headless --autoplay --levels 1 --level 5 --seed 1 --bot perfect --data-dir " + dir.File("a"));
    ASSERT_EQ(last.code, 0) << last.err;
    EXPECT_NE(last.out.find("level 5: won"), std::string::npos) << last.out;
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
