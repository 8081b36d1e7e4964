// The real game against its own saves. Killed at chosen moments around them (the first start that
// makes the key, a level's completion save, the save on exit), it leaves a database that passes its
// integrity check, a record that opens, progress that never goes backwards, no temporary file and
// an owner-only key. Started on a tampered store, it starts, says what it found, and keeps every
// original that could be restored. GRAVELIN_CRASH_KILLS sets the number of kills (`make
// crash-test` runs 1,000 on the release build); the figures are printed at the end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "GameProcess.h"
#include "engine/core/Log.h"
#include "engine/device/EncryptedPreferenceStore.h"

namespace Gv::Tests {
namespace {

namespace fs = std::filesystem;

// A file that is missing or can't be opened reads as an empty string, so a caller that must tell
// the two apart has to check for the file itself.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Truncates and rewrites the file in place, so an existing key or database keeps its mode. The
// temporary stream is flushed and closed by the end of the statement, before a game can open the
// file.
void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Uses lstat, so a symbolic link reports its own bits and not those of its target. A missing path
// gives 0.
unsigned Mode(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// One game process on a data folder, its log in `state`/gravelin/log.
class GameProcess {
public:
    GameProcess(const fs::path& data, const fs::path& state, const std::vector<std::string>& args)
        : logFile(state / "gravelin" / "log") {
        // The same state folder serves many rounds. An old log left here would already hold
        // "Saving progress" lines, and KillInSave would fire before the new game reached its save.
        fs::remove(logFile);
        std::vector<std::string> all = {GameBinary(), "--data-dir", data.string()};
        all.insert(all.end(), args.begin(), args.end());
        pid = fork();
        if (pid == 0) {
            setenv("XDG_STATE_HOME", state.c_str(), 1);
            // With neither display variable set, the child can't open a window on the desktop of
            // whoever runs the tests.
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            setenv("ASAN_OPTIONS", "detect_leaks=0:halt_on_error=1", 1);
            int out = ::open((state / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            int none = ::open("/dev/null", O_WRONLY);
            dup2(none, 1);
            dup2(out, 2);
            std::vector<char*> argv;
            // argv borrows the buffers of the strings in `all`, so `all` must stay unchanged until
            // execv has taken over.
            for (std::string& a : all) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            // Reached when execv fails. _exit skips the destructors and stream buffers copied from
            // the test process, which exit would run or flush a second time; Wait then returns
            // 127.
            _exit(127);
        }
    }
    // Covers a test that leaves early, by a failed assertion for instance: the game is stopped and
    // reaped. `ended` keeps a pid that was already reaped, and may since belong to another
    // process, from being signalled.
    ~GameProcess() {
        if (pid > 0 && !ended) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    std::string Log() const { return ReadBytes(logFile); }

    // Waits until the log shows the start of save number `save` (from 1), then lets it run for
    // `delay` and kills it. False when the game ended first; `status` then holds its exit status.
    bool KillInSave(int save, std::chrono::microseconds delay) {
        // Past this deadline the loop falls through to the SIGKILL below, so the test can't hang
        // with the game.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(3);  // a hung game
        size_t seen = 0;
        std::string text;
        while (std::chrono::steady_clock::now() < giveUp) {
            // This poll also reaps the child, so `ended` has to be set here or the destructor
            // would signal a pid that is no longer ours.
            if (waitpid(pid, &status, WNOHANG) == pid) {
                ended = true;
                return false;
            }
            std::ifstream in(logFile, std::ios::binary);
            // Each pass reads just the bytes added since the last one. They are appended to `text`
            // before counting, so a marker that was half written at one poll is still found at the
            // next.
            in.seekg(static_cast<std::streamoff>(seen));
            std::string more{std::istreambuf_iterator<char>(in), {}};
            seen += more.size();
            text += more;
            if (Count(text, "Saving progress") >= save) {
                std::this_thread::sleep_for(delay);
                break;
            }
            // Short beside the random delay of up to 3000 microseconds, so the moment of the kill
            // is set mainly by that delay and not by the polling.
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        kill(pid, SIGKILL);
        // Blocks until the process is gone and its file locks are released, so the caller can open
        // the database straight away.
        waitpid(pid, &status, 0);
        ended = true;
        // The game may exit by itself during the delay. It is then a zombie when the signal is
        // sent, its status shows a normal exit, and the round counts as no kill.
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    // Lets the game run to its end; its exit code.
    int Wait() {
        // Death by a signal gives -1, which no exit code can equal, so a crash can't pass for a
        // clean end.
        waitpid(pid, &status, 0);
        ended = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    fs::path logFile;
    pid_t pid = -1;
    int status = 0;
    // True once waitpid has collected the child; after that the pid must not be used again.
    bool ended = false;
};

// What the store holds, read as the next start reads it; `problem` empty when all is well.
struct StoreState {
    std::optional<int> level;  // the record's currentLevel; nothing when there is no record
    std::string problem;
};

// Checks the database with plain SQLite first, and then opens it through the game's own classes,
// which may change what is on disk. A missing database is no problem in itself: the level simply
// stays empty, and the caller decides whether that was allowed.
StoreState InspectStore(const fs::path& data) {
    StoreState state;
    auto fail = [&](const std::string& what) {
        // Keeps the first problem, since those found later are often its consequences.
        if (state.problem.empty()) state.problem = what;
    };
    const fs::path dbFile = data / PreferenceDatabase::FileName;
    if (fs::exists(dbFile)) {
        sqlite3* raw = nullptr;
        std::string verdict;
        // Without SQLITE_OPEN_CREATE, the check can't make an empty database and then approve it.
        // Write access lets SQLite recover a write-ahead log left by the kill. If the open or the
        // prepare fails, `verdict` stays empty and is reported as a failure.
        if (sqlite3_open_v2(dbFile.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &s, nullptr);
            while (s && sqlite3_step(s) == SQLITE_ROW)
                verdict += reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            sqlite3_finalize(s);
        }
        // SQLite hands back a handle even for most failed opens, so it is closed on both paths;
        // closing a null handle does nothing.
        sqlite3_close(raw);
        if (verdict != "ok") fail("integrity check: " + verdict);
    }
    Gv::Log log;
    log.SetEcho(false);
    {
        // The inner scope closes the store and then the database before the warnings are read and
        // the folder is listed. Anything logged while closing is therefore included, and `log`
        // outlives both.
        PreferenceDatabase db(data, log);
        EncryptedPreferenceStore store(db);
        // The default "null" stands for no record, which leaves `level` empty without a problem.
        std::string text = store.GetString("dataStorer", "null");
        if (text != "null") {
            // With exceptions off, broken text parses to a discarded value. That is not an object,
            // so it ends in the failure branch below.
            auto json = nlohmann::json::parse(text, nullptr, false);
            if (json.is_object() && json.contains("currentLevel") && json["currentLevel"].is_number_integer())
                state.level = json["currentLevel"].get<int>();
            else
                fail("the record is not a record: " + text);
        }
    }
    // A kill in the middle of a save is expected to leave a store that opens without a word, so
    // any warning counts as a failure.
    for (const std::string& w : log.Messages(LogLevel::Warning)) fail("warning: " + w);
    for (const auto& entry : fs::directory_iterator(data)) {
        std::string name = entry.path().filename().string();
        if (name.find(".tmp-") != std::string::npos) fail("temporary file left: " + name);
        if (name.find("damaged") != std::string::npos || name.find("unopened") != std::string::npos)
            fail("judged damaged: " + name);
    }
    // The message prints the mode in decimal: 0644 shows as 420.
    for (const char* file : {PreferenceDatabase::KeyFileName, PreferenceDatabase::FileName})
        if (fs::exists(data / file) && Mode(data / file) != 0600)
            fail(std::string(file) + " is not owner-only: " + std::to_string(Mode(data / file)));
    return state;
}

// The levels the run's finished saves wrote, and that of the save it was killed in, if any.
struct SavesInLog {
    std::optional<int> lastFinished;
    std::optional<int> interrupted;
};

// Pairs each "Saving progress" line with the "Progress saved" line after it. A start that has no
// such line when the log ends is the interrupted save.
SavesInLog ReadSaves(const std::string& log) {
    SavesInLog saves;
    std::istringstream lines(log);
    std::optional<int> open;
    for (std::string line; std::getline(lines, line);) {
        if (auto at = line.find("Saving progress: level "); at != std::string::npos)
            open = std::stoi(line.substr(at + 23)) - 1;
        else if (line.find("Progress saved") != std::string::npos && open)
            saves.lastFinished = open, open.reset();
    }
    saves.interrupted = open;
    return saves;
}

// Unset, zero, negative or non-numeric values all fall back to 16, since atoi gives 0 for text
// without a number.
int KillsAsked() {
    const char* value = std::getenv("GRAVELIN_CRASH_KILLS");
    return value && std::atoi(value) > 0 ? std::atoi(value) : 16;
}

TEST(GameSaves, KilledAroundItsSavesTheGameLosesNothingThatWasSaved) {
    // The moments: a first start on a new folder, the save on exit of a later start, and the
    // completion save of a level the bot wins. The kill lands at a random point up to a few
    // milliseconds into the save, most often inside it. A round whose game ends before the kill
    // counts no kill, and another round follows.
    enum class Moment { FirstStart, ExitSave, CompletionSave };
    const int kills = KillsAsked();
    // A fixed seed repeats the same sequence of delays in each run. Where the kills land still
    // varies with the machine's timing.
    std::mt19937 rng(20261225);
    std::uniform_int_distribution<int> delayMicros(0, 3000);
    TempDir tmp;
    const fs::path state = fs::path(tmp.path()) / "state";
    int killed = 0, insideSave = 0, failures = 0, folder = 0;
    fs::path data;
    std::optional<int> stored;  // the level on the device before the round
    // Rounds without a kill are made up for by further ones, but only up to twice the number
    // asked: 16 kills get at most 32 rounds.
    for (int round = 0; killed < kills && round < 2 * kills; ++round) {
        // Every eighth round the bot plays a level to its completion save (a long round); of the
        // others, one in four starts on a new folder.
        Moment moment = round % 8 == 7   ? Moment::CompletionSave
                        : round % 4 == 0 ? Moment::FirstStart
                                         : Moment::ExitSave;
        if (moment == Moment::FirstStart || data.empty()) {
            data = fs::path(tmp.path()) / ("data-" + std::to_string(++folder));
            // Nothing is stored in the new folder yet. The old level would make the fresh start
            // look like lost progress.
            stored.reset();
        }
        std::vector<std::string> args = {"--headless", "--frames", "240"};
        if (moment == Moment::CompletionSave)
            args = {"--headless", "--autoplay", "--levels", "2", "--seed", std::to_string(1 + round)};
        GameProcess game(data, state, args);
        bool wasKilled = game.KillInSave(1, std::chrono::microseconds(delayMicros(rng)));
        SavesInLog saves = ReadSaves(game.Log());
        killed += wasKilled;
        // Inside means that the log shows the start of a save but not its end. A kill that came
        // after "Progress saved" counts as a kill but not here.
        insideSave += wasKilled && saves.interrupted.has_value();

        StoreState now = InspectStore(data);
        std::string problem = now.problem;
        // When this run finished no save, the level from before the round must still be there. On
        // a new folder both are empty, and an empty store then compares equal.
        std::optional<int> finished = saves.lastFinished ? saves.lastFinished : stored;
        bool asFinished = now.level == finished;
        // An interrupted save may have taken effect or not, and both are right. With level 0
        // stored and a kill inside "Saving progress: level 2", the store may hold 0 or 1; no
        // record, or any other level, is a failure.
        bool asInterrupted = saves.interrupted && now.level == saves.interrupted;
        if (problem.empty() && !asFinished && !asInterrupted)
            problem = "holds level " + (now.level ? std::to_string(*now.level) : "none") + ", expected " +
                      (finished ? std::to_string(*finished) : "none") +
                      (saves.interrupted ? " or " + std::to_string(*saves.interrupted) : "");
        // Catches what the comparison with the log can't. If level 2 was stored and this run
        // finished a save of level 1, the store agrees with the log and has still gone backwards.
        if (problem.empty() && stored && (!now.level || *now.level < *stored))
            problem = "progress went back from level " + std::to_string(*stored);
        if (!problem.empty()) {
            ++failures;
            ADD_FAILURE() << "round " << round << " (" << (wasKilled ? "killed" : "not killed")
                          << "): " << problem << "\n"
                          << game.Log() << ReadBytes(state / "stderr");
        }
        // Taken from the store even after a failure, so one loss is reported once and not again in
        // the rounds that follow.
        stored = now.level;
    }
    std::cout << "crash test: " << killed << " kills, " << insideSave << " landed inside a save, " << failures
              << " failures\n";
    // Without this, the test would pass even if each kill missed the saves and so proved nothing
    // about them.
    EXPECT_GT(insideSave, 0) << "no kill landed inside a save: the delays miss the saves";
}

}  // namespace
}  // namespace Gv::Tests

namespace Gv::Tests {
namespace {

// LevelWithKey compares the stored text with this byte for byte. currentLevel 3 appears in the
// game's log as level 4.
const std::string Record = R"({"currentLevel":3,"gems":0,"needToShowTutorial":false})";

// The record's level when `dbFile` (a copy of it) is opened with `key`, as the game would; nothing
// when it does not open.
std::optional<int> LevelWithKey(const fs::path& dbFile, const std::string& key, const fs::path& scratch) {
    // Starts from an empty folder, so a key, a log or a set-aside file from the previous try can't
    // affect the result.
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    std::error_code ec;
    // The copy takes the store's own file name whatever the source is called, because
    // PreferenceDatabase looks for that name. If the source is a folder, copy_file fails and the
    // answer is "does not open".
    fs::copy_file(dbFile, scratch / PreferenceDatabase::FileName, ec);
    if (ec) return std::nullopt;
    // Committed changes may still sit in the write-ahead log, and without it the copy could lack
    // the record. The "-shm" file is left out because SQLite rebuilds it.
    for (const char* side : {"-wal"}) {
        fs::path wal = dbFile;
        wal += side;
        if (fs::is_regular_file(wal))
            fs::copy_file(wal, scratch / (std::string(PreferenceDatabase::FileName) + side), ec);
    }
    WriteBytes(scratch / PreferenceDatabase::KeyFileName, key);
    Gv::Log log;
    log.SetEcho(false);
    PreferenceDatabase db(scratch, log);
    EncryptedPreferenceStore store(db);
    std::string text = store.GetString("dataStorer", "null");
    // Opening without an error is not enough: the text must match exactly, which is why the level
    // can be returned as a constant.
    if (text != Record) return std::nullopt;
    return 3;
}

// Some database under `data` (the store, a damaged copy, a kept-aside folder) from which the
// record opens with `key`.
bool RecordRestorable(const fs::path& data, const std::string& key, const fs::path& scratch) {
    std::error_code ec;
    // The error-code forms end the search at a folder that can't be read, where the throwing ones
    // would abort the test.
    for (fs::recursive_directory_iterator it(data, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // A prefix test, so it also matches copies whose name adds something to the store's. Side
        // files are skipped because LevelWithKey brings the "-wal" along with its database.
        if (name.rfind(PreferenceDatabase::FileName, 0) != 0 || name.find("-wal") != std::string::npos ||
            name.find("-shm") != std::string::npos)
            continue;
        if (LevelWithKey(it->path(), key, scratch)) return true;
    }
    return false;
}

void FlipFileByte(const fs::path& file, uintmax_t at) {
    std::string bytes = ReadBytes(file);
    // XOR with 1 is sure to change the byte. An offset past the end leaves the content as it was.
    if (at < bytes.size()) bytes[at] ^= 0x01;
    WriteBytes(file, bytes);
}

// Flips one bit of the record's sealed bytes (`at` from the start, or the last byte when negative).
void FlipSealedByte(const fs::path& dbFile, int at) {
    sqlite3* db = nullptr;
    sqlite3_open(dbFile.c_str(), &db);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT v FROM secure WHERE k = 'dataStorer'", -1, &s, nullptr);
    std::string v;
    if (sqlite3_step(s) == SQLITE_ROW)
        v.assign(static_cast<const char*>(sqlite3_column_blob(s, 0)),
                 static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    sqlite3_finalize(s);
    // With no row found `v` is empty, and the check keeps the index from running outside it.
    if (!v.empty()) v[at < 0 ? v.size() - 1 : static_cast<size_t>(at)] ^= 0x01;
    sqlite3_prepare_v2(db, "UPDATE secure SET v = ?1 WHERE k = 'dataStorer'", -1, &s, nullptr);
    sqlite3_bind_blob(s, 1, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    sqlite3_step(s);
    sqlite3_finalize(s);
    sqlite3_close(db);
}

TEST(GameSaves, OnATamperedStoreTheGameStartsSaysWhatItFoundAndKeepsWhatCouldBeRestored) {
    TempDir tmp;
    const fs::path root = tmp.path();
    const fs::path pristine = root / "pristine";
    fs::create_directories(pristine);
    {
        Gv::Log log;
        log.SetEcho(false);
        PreferenceDatabase db(pristine, log);
        EncryptedPreferenceStore store(db);
        ASSERT_TRUE(store.SetString("dataStorer", Record));
    }
    // Read after the scope above has closed the database, and kept in memory: the restore checks
    // need the original key even in cases that damage or replace the key file.
    const std::string key = ReadBytes(pristine / PreferenceDatabase::KeyFileName);
    const uintmax_t size = fs::file_size(pristine / PreferenceDatabase::FileName);
    const uintmax_t page = 4096;
    ASSERT_EQ(size % page, 0u);
    // The cases below alter the database file by offset. With a write-ahead log beside it, the
    // record might lie elsewhere or the log might hide the damage.
    ASSERT_FALSE(fs::exists(pristine / "prefs.db-wal"));

    using Tamper = std::function<void(const fs::path& data, const fs::path& outside)>;
    struct Case {
        std::string name;
        Tamper tamper;
    };
    std::vector<Case> cases;
    auto db = [](const fs::path& d) { return d / PreferenceDatabase::FileName; };
    auto keyFile = [](const fs::path& d) { return d / PreferenceDatabase::KeyFileName; };
    // Damages three bytes of each page: near or at the start, in the middle and the last. For p =
    // 1 and offset 2048 that is byte 4096 + 2048 = 6144, named page 2 because names count from 1.
    // The lambdas run long after these loops, so they capture by value.
    for (uintmax_t p = 0; p * page < size; ++p)
        for (uintmax_t offset : {p == 0 ? uintmax_t{28} : uintmax_t{0}, page / 2, page - 1})
            cases.push_back(
                {"database page " + std::to_string(p + 1) + ", byte " + std::to_string(offset),
                 [=](const fs::path& d, const fs::path&) { FlipFileByte(db(d), p * page + offset); }});
    for (int at : {0, 30, -1})
        cases.push_back({"record ciphertext, byte " + std::to_string(at),
                         [=](const fs::path& d, const fs::path&) { FlipSealedByte(db(d), at); }});
    for (uintmax_t at : {0u, 16u, 31u})
        cases.push_back({"key, byte " + std::to_string(at),
                         [=](const fs::path& d, const fs::path&) { FlipFileByte(keyFile(d), at); }});
    cases.push_back({"key emptied", [=](const fs::path& d, const fs::path&) { WriteBytes(keyFile(d), ""); }});
    cases.push_back({"key cut to 31 bytes",
                     [=](const fs::path& d, const fs::path&) { fs::resize_file(keyFile(d), 31); }});
    // resize_file pads with a zero byte, so the original 32 bytes are all still there and just the
    // length is wrong.
    cases.push_back({"key grown to 33 bytes",
                     [=](const fs::path& d, const fs::path&) { fs::resize_file(keyFile(d), 33); }});
    // Besides the extremes, the file is cut at each page boundary, where its length still looks
    // regular. A file of 12288 bytes gives 0, 1, 12287, 4096 and 8192.
    std::vector<uintmax_t> cuts = {0, 1, size - 1};
    for (uintmax_t p = 1; p * page < size; ++p) cuts.push_back(p * page);
    for (uintmax_t cut : cuts)
        cases.push_back({"database cut to " + std::to_string(cut) + " bytes",
                         [=](const fs::path& d, const fs::path&) { fs::resize_file(db(d), cut); }});
    for (bool isKey : {true, false}) {
        std::string what = isKey ? "key" : "database";
        auto file = [=](const fs::path& d) { return isKey ? keyFile(d) : db(d); };
        cases.push_back({what + " is a folder", [=](const fs::path& d, const fs::path&) {
                             // The original file is destroyed here. For the database, nothing is
                             // left to restore; for the key, the record still opens with the copy
                             // held in `key`.
                             fs::remove(file(d));
                             fs::create_directory(file(d));
                         }});
        cases.push_back({what + " is a symbolic link", [=](const fs::path& d, const fs::path& outside) {
                             fs::path target = outside / file(d).filename();
                             // The content survives outside the data folder. is_regular_file and
                             // copy_file follow the link, so the record still counts as restorable
                             // in these cases.
                             fs::rename(file(d), target);
                             fs::create_symlink(target, file(d));
                         }});
    }
    // Root may write to a folder whatever its mode, so the case would test nothing.
    if (geteuid() != 0) {
        cases.push_back({"read-only folder",
                         [=](const fs::path& d, const fs::path&) { fs::permissions(d, fs::perms(0500)); }});
    } else {
        std::cout << "tamper test: the read-only folder case needs a user that permissions bind (not root)\n";
    }

    // `c` points into `cases`, which must not grow once the batches start. The unique_ptr lets a
    // Running move into the vector without running GameProcess's destructor, which would kill the
    // live game.
    struct Running {
        const Case* c;
        fs::path data, state, outside;
        bool restorableBefore;
        std::unique_ptr<GameProcess> game;
    };
    int failures = 0;
    // Games run four at a time, each on its own folders, so that waiting for one overlaps with the
    // others.
    const size_t lanes = 4;
    for (size_t first = 0; first < cases.size(); first += lanes) {
        std::vector<Running> batch;
        for (size_t i = first; i < std::min(cases.size(), first + lanes); ++i) {
            Running r;
            r.c = &cases[i];
            fs::path base = root / ("case-" + std::to_string(i));
            r.data = base / "data";
            r.state = base / "state";
            r.outside = base / "outside";
            // Must exist before the game starts, because the child opens its stderr file there and
            // doesn't create the folder.
            fs::create_directories(r.state);
            fs::create_directories(r.outside);
            fs::copy(pristine, r.data);
            r.c->tamper(r.data, r.outside);
            // Measured after the tampering and before the game starts, on a copy in scratch. This
            // sets what the game is answerable for: damage that already made the record unreadable
            // is not held against it.
            r.restorableBefore =
                fs::is_regular_file(db(r.data)) && LevelWithKey(db(r.data), key, base / "scratch");
            r.game = std::make_unique<GameProcess>(r.data, r.state,
                                                   std::vector<std::string>{"--headless", "--frames", "240"});
            batch.push_back(std::move(r));
        }
        for (Running& r : batch) {
            int code = r.game->Wait();
            const std::string log = r.game->Log();
            // Undoes the read-only case, so that the temporary folder can be removed at the end.
            fs::permissions(r.data, fs::perms(0700));
            std::string problem;
            // The save on exit writes back the level the game loaded, so "level 4" shows that
            // currentLevel 3 was read.
            bool readTheRecord = log.find("Saving progress: level 4") != std::string::npos;
            bool said = false;
            std::istringstream lines(log);
            for (std::string line; std::getline(lines, line);)
                if (line.rfind("[warning]", 0) == 0 &&
                    (line.find("prefs") != std::string::npos || line.find("dataStorer") != std::string::npos))
                    said = true;
            // The exit code comes first because the other checks mean little for a game that
            // crashed. A game that read the record needs no warning; one that didn't must have
            // logged one about the store.
            if (code != 0)
                problem = "the game did not start and end cleanly (exit " + std::to_string(code) + ")";
            else if (!readTheRecord && !said)
                problem = "started without the record and said nothing about the store";
            else if (r.restorableBefore && !RecordRestorable(r.data, key, r.data.parent_path() / "scratch"))
                problem = "the record could be restored before the game ran, and no longer can";
            if (!problem.empty()) {
                ++failures;
                ADD_FAILURE() << r.c->name << ": " << problem << "\n" << log << ReadBytes(r.state / "stderr");
            }
        }
    }
    std::cout << "tamper test: " << cases.size() << " cases, " << failures << " failures\n";
}

}  // namespace
}  // namespace Gv::Tests
