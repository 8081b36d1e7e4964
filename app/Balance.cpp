/*
 * Plays one game for each pair of level and seed as child processes of the program and condenses
 * their printed result lines into a table of means per level. RunBalance starts the children,
 * collects their output in the order they were started and passes it line by line to
 * ParseGameResult; the results then go to WriteBalanceTable. The parser relies on the labels and
 * the bars between fields that AutoplayBot::EndLevel prints, so a change to that line must be made
 * here too.
 */
#include "Balance.h"

#include <unistd.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <iomanip>
#include <map>
#include <sstream>

namespace Gv::App {

namespace {
// Most children started and not yet collected at one time.
constexpr int Parallel = 4;

// "name 1 name 2 …" into pairs.
std::vector<std::pair<std::string, int>> Counts(const std::string& text) {
    std::vector<std::pair<std::string, int>> counts;
    // "ak47 12 m40 3" gives (ak47, 12) and (m40, 3). Reading ends at the first pair that does not
    // fit, so a weapon's name must be a single word.
    std::istringstream in(text);
    std::string name;
    int n = 0;
    while (in >> name >> n) counts.emplace_back(name, n);
    return counts;
}

const char* BotName(BotKind bot) {
    return bot == BotKind::Person ? "person" : "perfect";
}

// Quotes `s` for the shell that popen runs. Only a single quote is special inside single quotes,
// so each one closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}
}  // namespace

std::optional<GameResult> ParseGameResult(const std::string& line) {
    GameResult r;
    char outcome[8] = {};
    // %7s leaves room for the terminator in the 8 bytes and stops at a blank. The bot's "level 3:
    // did not start" therefore gives "did", which the next test refuses.
    if (std::sscanf(line.c_str(), "level %d: %7s", &r.level, outcome) != 2) return std::nullopt;
    std::string o = outcome;
    if (o != "won" && o != "lost") return std::nullopt;
    r.won = o == "won";
    // A flag, because 0 is also the field's default and could not show whether the line had a
    // length.
    bool sawSeconds = false;
    std::istringstream parts(line);
    std::string part;
    while (std::getline(parts, part, '|')) {
        auto trimmed = part.substr(part.find_first_not_of(' '));
        auto value = [&](const char* key) { return trimmed.substr(std::string(key).size()); };
        if (trimmed.rfind("shots ", 0) == 0) r.shots = Counts(value("shots "));
        if (trimmed.rfind("hits ", 0) == 0) r.hits = Counts(value("hits "));
        if (trimmed.rfind("kills ", 0) == 0) r.kills = std::stoi(value("kills "));
        if (trimmed.rfind("base damage ", 0) == 0) r.baseDamage = std::stof(value("base damage "));
        if (trimmed.rfind("seconds ", 0) == 0) r.seconds = std::stof(value("seconds ")), sawSeconds = true;
    }
    if (!sawSeconds || r.shots.empty()) return std::nullopt;
    return r;
}

void WriteBalanceTable(const std::vector<GameResult>& results, int seeds, BotKind bot, std::ostream& out) {
    // Keyed by level, so rows come out in ascending order whatever order the games ended in. The
    // pointers lead into `results`, which stays unchanged during the call.
    std::map<int, std::vector<const GameResult*>> byLevel;
    for (const GameResult& r : results) byLevel[r.level].push_back(&r);
    out << "balance: bot " << BotName(bot) << ", seeds 1.." << seeds << "\n";
    out << "level | won  | base damage mean worst | seconds | kills |";
    if (!results.empty())
        for (const auto& [name, n] : results.front().shots) out << " " << name << " shots/hits |";
    out << "\n" << std::fixed;
    for (const auto& [level, games] : byLevel) {
        double wins = 0, damage = 0, worst = 0, seconds = 0, kills = 0;
        std::map<std::string, std::pair<double, double>> weapon;  // shots, hits
        for (const GameResult* g : games) {
            wins += g->won;
            damage += g->baseDamage;
            worst = std::max(worst, static_cast<double>(g->baseDamage));
            seconds += g->seconds;
            kills += g->kills;
            for (const auto& [name, n] : g->shots) weapon[name].first += n;
            for (const auto& [name, n] : g->hits) weapon[name].second += n;
        }
        // At least 1, since a level enters the map only along with a game. With 15 wins in 20
        // games the share is 100 * 15 / 20 = 75%.
        const double n = static_cast<double>(games.size());
        out << std::setw(5) << level << " | " << std::setw(3) << std::setprecision(0) << 100 * wins / n
            << "% | " << std::setw(16) << damage / n << " " << std::setw(5) << worst << " | " << std::setw(7)
            << std::setprecision(1) << seconds / n << " | " << std::setw(5) << kills / n << " |";
        // Follows the first game's order, not the map's alphabetical one, to stay under the
        // headings; those come from the first result, so the games must list the same weapons in
        // the same order.
        for (const auto& [name, count] : games.front()->shots) {
            std::ostringstream cell;
            cell << std::fixed << std::setprecision(1) << weapon[name].first / n << "/"
                 << weapon[name].second / n;
            // The 11 is the length of " shots/hits", which follows the name in the heading.
            out << " " << std::setw(std::max<int>(static_cast<int>(name.size()) + 11, 9)) << cell.str()
                << " |";
        }
        out << "\n";
    }
    out << "(means per game; a hit is a shot that hurt at least one enemy, however many a blast caught)\n";
}

bool RunBalance(const std::string& program, int levels, int seeds, BotKind bot, const std::string& size,
                std::ostream& out, std::ostream& err) {
    namespace fs = std::filesystem;
    // The process id keeps reports running at the same time out of each other's folders.
    const fs::path scratch = fs::temp_directory_path() / ("gravelin-balance-" + std::to_string(::getpid()));
    struct Game {
        int level, seed;
        FILE* pipe;
    };
    std::vector<std::pair<int, int>> todo;
    for (int level = 1; level <= levels; ++level)
        for (int seed = 1; seed <= seeds; ++seed) todo.emplace_back(level, seed);
    std::deque<Game> running;
    std::vector<GameResult> results;
    bool ok = true;
    size_t next = 0;
    while (next < todo.size() || !running.empty()) {
        while (next < todo.size() && running.size() < Parallel) {
            auto [level, seed] = todo[next++];
            fs::path data = scratch / (std::to_string(level) + "-" + std::to_string(seed));
            fs::create_directories(data);
            std::string command = Quoted(program) +
                                  " --headless --mute-device --autoplay --levels 1 --level " +
                                  std::to_string(level) + " --seed " + std::to_string(seed) + " --bot " +
                                  BotName(bot) + (size.empty() ? "" : " --size " + size) + " --data-dir " +
                                  Quoted(data.string()) + " 2>/dev/null";
            running.push_back({level, seed, ::popen(command.c_str(), "r")});
        }
        // The oldest child is read to its end while the others go on running, so a place comes
        // free only when that one finishes.
        Game game = running.front();
        running.pop_front();
        std::string text;
        char buffer[512];
        while (game.pipe && std::fgets(buffer, sizeof buffer, game.pipe)) text += buffer;
        // Waits for the child to exit. When popen failed there is no pipe, the text stays empty
        // and the game is reported below as without a result.
        if (game.pipe) ::pclose(game.pipe);
        std::optional<GameResult> result;
        std::istringstream lines(text);
        for (std::string line; !result && std::getline(lines, line);) result = ParseGameResult(line);
        // A line for another level does not count as this game's result.
        if (result && result->level == game.level) {
            results.push_back(*result);
        } else {
            err << "gravelin: level " << game.level << " with seed " << game.seed << " gave no result\n";
            // The remaining games still run, and the table covers those that gave a result.
            ok = false;
        }
    }
    // With an error code remove_all does not throw on a file system error, so a folder that cannot
    // be deleted does not cost the table.
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    WriteBalanceTable(results, seeds, bot, out);
    return ok;
}

}  // namespace Gv::App
