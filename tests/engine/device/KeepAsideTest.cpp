// A store never destroys what could still be restored: values that do not open are copied aside
// (with the key they failed with) before anything is written over them; stores that open empty
// where preferences were kept are moved aside; killed processes' temporary key files go at start;
// everything the game writes is its owner's alone.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/device/AnalyticsKit.h"
#include "engine/device/DataDirectory.h"
#include "engine/device/DeviceSettings.h"
#include "engine/device/EncryptedPreferenceStore.h"
#include "support/TestEngine.h"

namespace Gv {
namespace {

namespace fs = std::filesystem;

// Record and NewRecord differ in level and tutorial flag, and neither equals the "null" fallback
// passed to GetString, so old progress, a fresh start and a failed read can't be mistaken for one
// another.
const std::string Record = R"({"currentLevel":3,"gems":0,"needToShowTutorial":false})";
const std::string NewRecord = R"({"currentLevel":0,"gems":0,"needToShowTutorial":true})";

// A file that can't be opened reads as an empty string, the same as an empty file; tests that need
// to tell the two apart ask fs::exists.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the bytes
// can be read back by the next one. Truncating an existing file keeps its permissions.
void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Permission bits only. lstat doesn't follow a symbolic link, and a missing path gives 0, which no
// expectation here asks for, so an absent file fails the comparison.
unsigned Mode(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// One start-to-exit of the app over a data folder. The constructor points the settings at the
// folder before a test can ask for the store; leaving the scope destroys the engine, and a second
// AppRun on the same folder plays the next start.
struct AppRun {
    explicit AppRun(const std::string& dir) { t.engine().Service<DeviceSettings>().dataDir = dir; }
    EncryptedPreferenceStore& secure() { return t.engine().Service<EncryptedPreferenceStore>(); }
    std::vector<std::string> warnings() { return t.log().Messages(LogLevel::Warning); }
    Tests::TestEngine t;
};

// The stored bytes of a secure value, read as an outside party would; empty when absent.
std::string RawValue(const fs::path& file, const std::string& key) {
    sqlite3* db = nullptr;
    std::string bytes;
    // Read-only, so that looking never creates a missing database. SQLite may hand out a handle
    // even when opening fails, which is why the close below runs on both paths.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        // If the table is missing, prepare leaves s null; the bind and step then return an error
        // and finalize does nothing, so the result stays empty.
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT v FROM secure WHERE k = ?1", -1, &s, nullptr);
        sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        // The blob belongs to the statement and is gone after finalize, so it is copied out first.
        if (sqlite3_step(s) == SQLITE_ROW)
            bytes.assign(static_cast<const char*>(sqlite3_column_blob(s, 0)),
                         static_cast<size_t>(sqlite3_column_bytes(s, 0)));
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return bytes;
}

// Damages the stored value in place without changing its length: XOR with 0x10 turns over one bit,
// so 0x41 becomes 0x51. A failed ASSERT here leaves only this helper, not the test that called it.
void FlipRecordByte(const fs::path& file, size_t at) {
    std::string bytes = RawValue(file, "dataStorer");
    ASSERT_GT(bytes.size(), at);
    bytes[at] ^= 0x10;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "UPDATE secure SET v = ?1 WHERE k = 'dataStorer'", -1, &s, nullptr);
    sqlite3_bind_blob(s, 1, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
    sqlite3_finalize(s);
    sqlite3_close(db);
}

// Each case goes through four steps: save, spoil the files, start again to read and save over the
// value, then restore from the copy. The copy is judged by its raw bytes as well as by what a
// later start reads from it.
TEST(KeepAside, ARecordThatDoesNotOpenIsCopiedAsideBeforeTheNextSaveAndCanBeRestored) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& dir)> spoil;
        bool keyChanged;  // restoring means putting the original key back as well
    };
    // The first three cases leave the ciphertext whole and lose the key; the last keeps the key
    // and damages the ciphertext. Only the former can give the record back.
    const Case cases[] = {
        {"one bit of the key flipped",
         [](const fs::path& d) {
             std::string key = ReadFile(d / "prefs.key");
             key[5] ^= 1;
             WriteFile(d / "prefs.key", key);
         },
         true},
        {"the key emptied", [](const fs::path& d) { WriteFile(d / "prefs.key", ""); }, true},
        {"the key removed", [](const fs::path& d) { fs::remove(d / "prefs.key"); }, true},
        {"one bit of the record's ciphertext flipped",
         [](const fs::path& d) { FlipRecordByte(d / "prefs.db", 30); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tests::TempDir tmp;
        const fs::path dir = tmp.path();
        {
            // The inner scope ends the run, so the store is closed before its files are changed
            // from outside.
            AppRun run(dir);
            ASSERT_TRUE(run.secure().SetString("dataStorer", Record));
        }
        const std::string originalKey = ReadFile(dir / "prefs.key");
        c.spoil(dir);
        // Taken after the damage, because the copy must hold the value as the next start finds it:
        // the original ciphertext in the key cases, the flipped one in the last.
        const std::string spoiled = RawValue(dir / "prefs.db", "dataStorer");
        {
            AppRun run(dir);
            EXPECT_EQ(run.secure().GetString("dataStorer", "null"), "null");
            // The warning naming the folder is expected after the read alone, before any save, so
            // the copy can't be left for SetString to make.
            ASSERT_FALSE(run.warnings().empty());
            EXPECT_NE(run.warnings().back().find((dir / "prefs.unopened-1").string()), std::string::npos)
                << run.warnings().back();
            ASSERT_TRUE(run.secure().SetString("dataStorer", NewRecord));  // the save on exit
        }
        const fs::path kept = dir / "prefs.unopened-1";
        EXPECT_EQ(Mode(kept), 0700u);
        EXPECT_EQ(Mode(kept / "prefs.db"), 0600u);
        EXPECT_EQ(Mode(kept / "prefs.key"), 0600u);
        // Compared inside EXPECT_TRUE so that a failure prints the message and not the binary
        // values.
        EXPECT_TRUE(RawValue(kept / "prefs.db", "dataStorer") == spoiled) << "the copy holds another value";
        // A full 32 bytes are expected even where the key file was emptied or removed, so in those
        // cases the kept key is not the file as the start found it.
        EXPECT_EQ(ReadFile(kept / "prefs.key").size(), 32u);

        // Restoring: the kept copy back in place, and the original key if the key was what changed.
        for (const char* side : {"prefs.db-wal", "prefs.db-shm"}) fs::remove(dir / side);
        // The side files had to go first: SQLite could otherwise apply the log of the replaced
        // database to the copy put in its place.
        fs::copy_file(kept / "prefs.db", dir / "prefs.db", fs::copy_options::overwrite_existing);
        // Where the key changed, the kept key is one the record failed with, so the original is
        // needed to read Record again. In the ciphertext case the kept key is put back and the
        // value still doesn't open.
        WriteFile(dir / "prefs.key", c.keyChanged ? originalKey : ReadFile(kept / "prefs.key"));
        AppRun restored(dir);
        std::string expected = c.keyChanged ? Record : "null";  // a flipped ciphertext stays unreadable
        EXPECT_EQ(restored.secure().GetString("dataStorer", "null"), expected);
    }
}

// The opposite outcome of the test above: with no place for a copy, the save must be refused and
// the unreadable value left as it is.
TEST(KeepAside, ARecordThatCannotBeCopiedAsideIsNotWrittenOver) {
    Tests::TempDir tmp;
    const fs::path dir = tmp.path();
    {
        AppRun run(dir);
        ASSERT_TRUE(run.secure().SetString("dataStorer", Record));
    }
    FlipRecordByte(dir / "prefs.db", 30);
    const std::string spoiled = RawValue(dir / "prefs.db", "dataStorer");
    // Takes the names prefs.unopened-1 to prefs.unopened-999, after which the store is expected to
    // find no free folder for its copy.
    for (int n = 1; n < 1000; ++n) fs::create_directory(dir / ("prefs.unopened-" + std::to_string(n)));

    AppRun run(dir);
    EXPECT_EQ(run.secure().GetString("dataStorer", "null"), "null");
    EXPECT_FALSE(run.secure().SetString("dataStorer", NewRecord));
    // The read and the refused save together give exactly two warnings, and the failed copy is
    // reported first.
    ASSERT_EQ(run.warnings().size(), 2u);
    EXPECT_NE(run.warnings()[0].find("could not be kept aside"), std::string::npos) << run.warnings()[0];
    EXPECT_TRUE(RawValue(dir / "prefs.db", "dataStorer") == spoiled) << "the value was written over";
    EXPECT_TRUE(run.secure().SetString("other", "x"));  // the rest of the store still saves
}

// What decides between a lost store and a first start is the key: an empty database beside
// prefs.key means preferences were kept here, while the same database without a key is nothing to
// warn about.
TEST(KeepAside, AStoreThatOpensEmptyWhereOneWasKeptIsMovedAside) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& dir)> spoil;
        // Null when the start must log no warning at all.
        const char* warning;
        // Kept apart from the warning because a removed database is warned about but leaves no
        // file to move.
        bool movedAside;
    };
    const Case cases[] = {
        {"truncated to 0 bytes", [](const fs::path& d) { fs::resize_file(d / "prefs.db", 0); }, "opens empty",
         true},
        {"truncated to 1 byte", [](const fs::path& d) { fs::resize_file(d / "prefs.db", 1); }, "moved aside",
         true},
        {"truncated to 0 bytes, key gone too",
         [](const fs::path& d) {
             fs::resize_file(d / "prefs.db", 0);
             fs::remove(d / "prefs.key");
         },
         nullptr, false},
        {"a header without tables and no key: a first start killed while making it",
         [](const fs::path& d) {
             fs::remove(d / "prefs.key");
             fs::remove(d / "prefs.db");
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open((d / "prefs.db").c_str(), &db), SQLITE_OK);
             // Switching to WAL writes the database header, so the file has a size above 0 but
             // holds no table; file size alone therefore can't tell this case from a used store.
             sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
             sqlite3_close(db);
             ASSERT_GT(fs::file_size(d / "prefs.db"), 0u);
         },
         nullptr, false},
        {"removed beside its key", [](const fs::path& d) { fs::remove(d / "prefs.db"); }, "is missing",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tests::TempDir tmp;
        const fs::path dir = tmp.path();
        {
            AppRun run(dir);
            ASSERT_TRUE(run.secure().SetString("dataStorer", Record));
        }
        c.spoil(dir);
        // Existence and contents are noted before the next start, which may create a new prefs.db
        // under the same name.
        const bool hadFile = fs::exists(dir / "prefs.db");
        const std::string before = hadFile ? ReadFile(dir / "prefs.db") : "";
        AppRun run(dir);
        EXPECT_EQ(run.secure().GetString("dataStorer", "null"), "null");
        if (c.warning) {
            ASSERT_EQ(run.warnings().size(), 1u);
            EXPECT_NE(run.warnings()[0].find(c.warning), std::string::npos) << run.warnings()[0];
        } else {
            EXPECT_TRUE(run.warnings().empty());  // an empty file and no key: a first start
        }
        // Checks both directions: the damaged file must be there when expected and must not appear
        // in the other cases.
        EXPECT_EQ(fs::exists(dir / "prefs.db.damaged-1"), c.movedAside);
        if (c.movedAside) {
            EXPECT_TRUE(ReadFile(dir / "prefs.db.damaged-1") == before) << "not the file as it was found";
        }
        // Whatever was found, the store must be usable afterwards.
        EXPECT_TRUE(run.secure().SetString("dataStorer", NewRecord));
    }
}

// The number after "prefs.key.tmp-" is the id of the process that made the file. Three names are
// tried: an ended process, a running one and one that is no number; only the first may be removed.
TEST(KeepAside, TemporaryKeyFilesOfEndedProcessesAreRemovedAtStart) {
    Tests::TempDir tmp;
    const fs::path dir = tmp.path();
    pid_t ended = fork();
    // _exit skips the exit handlers and buffered output the child inherited from the test program.
    if (ended == 0) _exit(0);
    ASSERT_GT(ended, 0);
    // Until it is waited for, an ended child remains as a zombie whose id still counts as
    // existing, so the file would look as if its owner were alive.
    ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
    const fs::path stale = dir / ("prefs.key.tmp-" + std::to_string(ended));
    const fs::path live = dir / ("prefs.key.tmp-" + std::to_string(getppid()));
    const fs::path other = dir / "prefs.key.tmp-notapid";
    for (const fs::path& p : {stale, live, other}) WriteFile(p, std::string(32, 'k'));

    AppRun run(dir);
    // Asking for the store is enough; the clean-up must not depend on a later read or save.
    run.secure();
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live));  // a running process may still link it into place
    EXPECT_TRUE(fs::exists(other));
    EXPECT_TRUE(run.warnings().empty());
}

// Runs in two halves: files and folders made from nothing, then the same files with wider
// permissions opened again.
TEST(KeepAside, FilesTheGameWritesAreOwnerOnlyAndFoldersItMakesPrivate) {
    Tests::TempDir tmp;
    // With this mask, files and folders made with default modes would come out as 0644 and 0755,
    // so the owner-only modes below have to come from the game's code. The mask belongs to the
    // whole process, hence it is put back afterwards.
    const mode_t oldMask = ::umask(022);
    const fs::path shared = fs::path(tmp.path()) / "shared";
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms(0755));
    // Two levels are missing below shared, so the modes of intermediate folders are tested too.
    const fs::path dir = shared / "made" / "gravelin";
    const fs::path logFile = shared / "state" / "log";
    {
        AppRun run(dir);
        ASSERT_TRUE(run.secure().SetString("dataStorer", Record));
        run.t.engine().Service<AnalyticsKit>().AddProgressionEvent(ProgressionStatus::Start, "1");
        Log log;
        log.SetEcho(false);
        ASSERT_TRUE(CreatePrivateDirectories(logFile.parent_path()));
        ASSERT_TRUE(log.OpenFile(logFile));
        log.Info("started");
        // Checked while the run is still open, since SQLite normally deletes both side files when
        // the last connection closes.
        EXPECT_EQ(Mode(dir / "prefs.db-wal"), 0600u);
        EXPECT_EQ(Mode(dir / "prefs.db-shm"), 0600u);
    }
    ::umask(oldMask);
    EXPECT_EQ(Mode(shared), 0755u);  // a folder that was there keeps its owner's choice
    for (const fs::path& made : {shared / "made", dir, logFile.parent_path()})
        EXPECT_EQ(Mode(made), 0700u) << made;
    for (const fs::path& file : {dir / "prefs.db", dir / "prefs.key", dir / AnalyticsKit::FileName, logFile})
        EXPECT_EQ(Mode(file), 0600u) << file;

    // Files left readable by an earlier version are narrowed when next opened.
    for (const fs::path& file : {dir / "prefs.db", dir / AnalyticsKit::FileName, logFile})
        fs::permissions(file, fs::perms(0644));
    // Narrowing happens on use: the store is opened by the read, the analytics file by adding an
    // event and the log by OpenFile, and the modes are compared only after all three.
    AppRun run(dir);
    EXPECT_EQ(run.secure().GetString("dataStorer", "null"), Record);
    run.t.engine().Service<AnalyticsKit>().AddProgressionEvent(ProgressionStatus::Start, "2");
    Log log;
    log.SetEcho(false);
    ASSERT_TRUE(log.OpenFile(logFile));
    for (const fs::path& file : {dir / "prefs.db", dir / AnalyticsKit::FileName, logFile})
        EXPECT_EQ(Mode(file), 0600u) << file;
}

}  // namespace
}  // namespace Gv
