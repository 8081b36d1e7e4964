#pragma once
// The balance report: every level of the catalogue played by the bot with seeds 1..N, each game a
// headless child process of this program (a few at a time, each with a data folder of its own), and
// one table row per level: win rate, base damage, level length, shots and hits per weapon, kills.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Autoplay.h"

namespace Gv::App {

/// What one game's autoplay line says (the line `level N: won | shots …` the bot prints).
struct GameResult {
    int level = 0;
    bool won = false;
    int kills = 0;
    float baseDamage = 0;
    float seconds = 0;
    std::vector<std::pair<std::string, int>> shots, hits;  // per weapon, in the line's order
};

/// Reads an autoplay line; nothing when it is not one.
std::optional<GameResult> ParseGameResult(const std::string& line);

/// Writes the table of `results` (any order, any number of games per level).
void WriteBalanceTable(const std::vector<GameResult>& results, int seeds, BotKind bot, std::ostream& out);

/// Plays levels 1..levels with seeds 1..seeds by running `program` headless, each game on a screen
/// of `size` ("WxH"; empty: the headless default), and writes the table.
/// Returns false (after saying which) when a game did not give a result.
bool RunBalance(const std::string& program, int levels, int seeds, BotKind bot, const std::string& size,
                std::ostream& out, std::ostream& err);

}  // namespace Gv::App
