/*
 * Runs the secure and plain preference stores inside whole engines on temporary data directories
 * and checks what survives on disk. The usual path is that one AppRun saves values and ends, the
 * files are left alone or spoiled from outside, and a second AppRun on the same directory reads
 * them back. Both stores in a run share one database, so damage to that file is felt by both,
 * while the secure store also depends on a key file beside it. Warnings are counted along with the
 * values, because a fault is to be reported once and not again at each read.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "engine/device/DeviceSettings.h"
#include "engine/device/EncryptedPreferenceStore.h"
#include "engine/device/PreferenceStore.h"
#include "support/TestEngine.h"

namespace Gv {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps key and database bytes unchanged. A file that can't be opened yields an empty
// string, so adding the content of an absent "-wal" file to another string changes nothing.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// One run of the application on a data directory: an engine whose device services use `dir`.
struct AppRun {
    // The directory has to be in the settings before one of the accessors below first asks for a
    // store.
    explicit AppRun(const std::string& dir) { t.engine().Service<DeviceSettings>().dataDir = dir; }
    EncryptedPreferenceStore& secure() { return t.engine().Service<EncryptedPreferenceStore>(); }
    PreferenceStore& plain() { return t.engine().Service<PreferenceStore>(); }
    PreferenceDatabase& db() { return t.engine().Service<PreferenceDatabase>(); }
    size_t warnings() { return t.log().Count(LogLevel::Warning); }
    Tests::TestEngine t;
};

// Runs SQL on the database file directly, as an outside party would.
void RawSql(const fs::path& file, const std::string& sql) {
    // An ASSERT that fails in this helper returns from the helper alone; the calling test records
    // the failure but runs on.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // The message is allocated by SQLite and must be freed by it; on success the pointer is still
    // null, which sqlite3_free accepts.
    sqlite3_free(error);
    sqlite3_close(db);
}

// Rewrites the stored bytes of a secure value, as an outside party would.
void Tamper(const fs::path& file, const std::string& key, const std::function<void(std::string&)>& change) {
    // Takes the blob out with one statement, lets `change` edit a copy in memory, and puts it back
    // on the same row with a second statement. The length may change too, since it is measured
    // again when binding.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT v FROM secure WHERE k = ?1", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    // The blob's memory belongs to the statement and is gone once that is finalised, so the bytes
    // are copied first. The explicit length keeps zero bytes inside the value.
    std::string bytes(static_cast<const char*>(sqlite3_column_blob(s, 0)),
                      static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    // Ends the read before the row is written, and frees the statement whose variable the UPDATE
    // takes over.
    sqlite3_finalize(s);
    change(bytes);
    sqlite3_prepare_v2(db, "UPDATE secure SET v = ?2 WHERE k = ?1", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    // Bound as a blob, not as text, so that only the content differs from what the store wrote and
    // the column's type stays the same.
    sqlite3_bind_blob(s, 2, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
    sqlite3_finalize(s);
    sqlite3_close(db);
}

// Uses defaults that differ from the stored values after the reopen, so that a value which failed
// to load can't pass for one that was read.
TEST(Preferences, BothStoresRoundTripAcrossReopen) {
    Tests::TempDir dir;
    const std::string record = R"({"currentLevel":3,"gems":0,"needToShowTutorial":false})";
    {
        // The scope ends the first engine before the second one opens the directory, so the later
        // reads come from disk and not from memory.
        AppRun run(dir.path());
        // A key that was never saved gives the caller's default and counts as no fault: the
        // warning count at the end of this block is still zero.
        EXPECT_EQ(run.secure().GetString("dataStorer", "null"), "null");
        EXPECT_TRUE(run.secure().GetBool("am_mute", true));
        EXPECT_EQ(run.plain().GetString("currentLang", "none"), "none");
        EXPECT_FALSE(run.secure().HasKey("dataStorer"));

        EXPECT_TRUE(run.secure().SetString("dataStorer", "first"));
        // Saving again under the same key replaces the value; the second run must find the record
        // and not "first".
        EXPECT_TRUE(run.secure().SetString("dataStorer", record));
        EXPECT_TRUE(run.secure().SetString("empty", ""));
        // The length of 4 is needed: built from the literal alone, the string would stop at the
        // zero byte and hold just "a".
        EXPECT_TRUE(run.secure().SetString("binary", std::string("a\0b\xff", 4)));
        EXPECT_TRUE(run.secure().SetBool("am_mute", true));
        EXPECT_TRUE(run.secure().SetBool("off", false));
        EXPECT_TRUE(run.plain().SetString("currentLang", "Russian"));
        EXPECT_TRUE(run.plain().SetString("dataStorer", "plain twin"));  // the stores keep their own keys
        EXPECT_EQ(run.warnings(), 0u);
    }
    AppRun run(dir.path());
    EXPECT_EQ(run.secure().GetString("dataStorer", "null"), record);
    // An empty string is a stored value, distinct from a missing key, which would give "null"
    // here.
    EXPECT_EQ(run.secure().GetString("empty", "null"), "");
    EXPECT_EQ(run.secure().GetString("binary", "null"), std::string("a\0b\xff", 4));
    EXPECT_TRUE(run.secure().GetBool("am_mute", false));
    EXPECT_FALSE(run.secure().GetBool("off", true));
    EXPECT_EQ(run.plain().GetString("currentLang"), "Russian");
    EXPECT_EQ(run.plain().GetString("dataStorer"), "plain twin");
    EXPECT_TRUE(run.secure().DeleteKey("dataStorer"));
    EXPECT_EQ(run.secure().GetString("dataStorer", "null"), "null");
    EXPECT_EQ(run.warnings(), 0u);
    std::string detail;
    EXPECT_TRUE(run.db().CheckIntegrity(&detail)) << detail;
}

// Looks at what the store leaves on disk: the key file's mode and size, and the absence of the
// text and the key from the database files and the log.
TEST(Preferences, DeviceKeyIsOwnerOnlyAndValuesAreSealed) {
    Tests::TempDir dir;
    AppRun run(dir.path());
    const std::string secret = "the-saved-record-text";
    ASSERT_TRUE(run.secure().SetString("dataStorer", secret));
    fs::path keyFile = fs::path(dir.path()) / EncryptedPreferenceStore::KeyFileName;
    struct stat st {};
    ASSERT_EQ(::stat(keyFile.c_str(), &st), 0);
    // The mask drops the file type bits, leaving the permissions: read and write for the owner,
    // nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);

    // Neither the plain text nor the key reaches the database file or the log.
    std::string key = ReadFile(keyFile);
    // While the run is open, recent writes may still sit in the write-ahead log and not in the
    // main file, so both are searched.
    std::string file = ReadFile(run.db().FilePath()) + ReadFile(run.db().FilePath().string() + "-wal");
    EXPECT_EQ(file.find(secret), std::string::npos);
    EXPECT_EQ(file.find(key), std::string::npos);
    for (const LogEntry& e : run.t.log().Entries()) EXPECT_EQ(e.message.find(key), std::string::npos);

    // A fresh nonce per write: the same value seals differently each time.
    auto sealed = [&] {
        // Goes to the database directly, past the store that would open the value, to compare the
        // sealed bytes. std::get throws if the row holds another kind of value than a blob.
        return std::get<PreferenceDatabase::Blob>(
            *run.db().Get(PreferenceDatabase::Table::Secure, "dataStorer"));
    };
    auto first = sealed();
    ASSERT_TRUE(run.secure().SetString("dataStorer", secret));
    EXPECT_NE(first, sealed());
}

// Each case saves good values, spoils one thing between two runs, and expects the same outcome:
// the default, a single warning naming the key, and a key that can be saved again.
TEST(Preferences, ValuesThatDoNotOpenReadAsAbsentWithOneWarning) {
    struct Case {
        const char* name;
        // Takes the directory as well as the database path, because the last case replaces the key
        // file and leaves the database alone.
        std::function<void(const Tests::TempDir&, const fs::path& db)> spoil;
    };
    // The record saved below is 54 characters long, so byte 30 falls well inside the sealed value,
    // away from the first and last bytes that other cases flip.
    const Case cases[] = {
        {"flipped ciphertext byte",
         [](auto&, auto& db) { Tamper(db, "dataStorer", [](std::string& b) { b[30] ^= 1; }); }},
        {"flipped nonce byte",
         [](auto&, auto& db) { Tamper(db, "dataStorer", [](std::string& b) { b[0] ^= 1; }); }},
        {"flipped tag byte",
         [](auto&, auto& db) { Tamper(db, "dataStorer", [](std::string& b) { b.back() ^= 0x80; }); }},
        {"copied from another key",
         [](auto&, auto& db) {
             // The copied bytes are intact and were sealed on this same device, so they can be
             // refused only if a sealed value is tied to the name it was saved under.
             RawSql(db,
                    "UPDATE secure SET v = (SELECT v FROM secure WHERE k = 'other') WHERE k = 'dataStorer'");
         }},
        {"truncated",
         [](auto&, auto& db) { RawSql(db, "UPDATE secure SET v = zeroblob(20) WHERE k = 'dataStorer'"); }},
        {"not a sealed value",
         [](auto&, auto& db) { RawSql(db, "UPDATE secure SET v = 'plain text' WHERE k = 'dataStorer'"); }},
        {"another device's key",
         [](const Tests::TempDir& dir, auto&) {
             // Exactly 32 bytes, the length of a real key, so the file is accepted as a key and
             // the failure shows when the value is opened. A wrong length takes another path,
             // tested in DamagedKeyFileIsMovedAsideAndReplaced.
             dir.Write(EncryptedPreferenceStore::KeyFileName, std::string(32, 'k'));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tests::TempDir dir;
        {
            AppRun run(dir.path());
            ASSERT_TRUE(run.secure().SetString("dataStorer",
                                               R"({"currentLevel":3,"gems":0,"needToShowTutorial":false})"));
            // Gives the case that copies from another key its source row.
            ASSERT_TRUE(
                run.secure().SetString("other", R"({"currentLevel":9,"gems":9,"needToShowTutorial":false})"));
            ASSERT_TRUE(run.secure().SetBool("am_mute", true));
        }
        // The first run has ended by now, so the change is made to files that no engine holds
        // open.
        c.spoil(dir, fs::path(dir.path()) / PreferenceDatabase::FileName);
        AppRun run(dir.path());
        EXPECT_EQ(run.secure().GetString("dataStorer", "null"), "null");
        // The repeated read is deliberate: it must give the default again without adding a second
        // warning.
        EXPECT_EQ(run.secure().GetString("dataStorer", "null"), "null");
        EXPECT_EQ(run.warnings(), 1u);
        EXPECT_TRUE(run.t.log().Contains(LogLevel::Warning, "'dataStorer'"));
        EXPECT_TRUE(run.secure().GetBool("am_mute", false));  // plain booleans need no key
        // A new save on the key heals it.
        ASSERT_TRUE(run.secure().SetString("dataStorer", "fresh"));
        EXPECT_EQ(run.secure().GetString("dataStorer", "null"), "fresh");
        // Still the one warning from before: neither the save nor the read after it adds another.
        EXPECT_EQ(run.warnings(), 1u);
    }
}

TEST(Preferences, WrongKindsOfValueReadAsTheDefault) {
    Tests::TempDir dir;
    AppRun run(dir.path());
    ASSERT_TRUE(run.secure().SetString("sealed", "x"));
    ASSERT_TRUE(run.secure().SetBool("flag", true));
    // Puts an SQLite integer in the plain table, a kind of value that GetString must not turn into
    // "5".
    RawSql(run.db().FilePath(), "INSERT INTO prefs(k, v) VALUES('number', 5)");
    // Asked with both defaults, and each comes back, which shows that the sealed bytes are not
    // read as some boolean. With the next two reads that makes four reads of three keys.
    EXPECT_TRUE(run.secure().GetBool("sealed", true));
    EXPECT_FALSE(run.secure().GetBool("sealed", false));
    EXPECT_EQ(run.secure().GetString("flag", "d"), "d");
    EXPECT_EQ(run.plain().GetString("number", "d"), "d");
    EXPECT_EQ(run.warnings(), 3u);  // one per key, however often it is read
}

TEST(Preferences, DamagedDatabaseIsMovedAsideAndReplaced) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& db)> damage;
    };
    const Case cases[] = {
        {"not a database",
         [](const fs::path& db) {
             // Truncating first replaces the whole file, its header included, so SQLite no longer
             // recognises it.
             std::ofstream(db, std::ios::binary | std::ios::trunc) << std::string(8192, 'x');
         }},
        {"damaged table page",
         [](const fs::path& db) {
             // Page 1 holds the schema; the table's page is at 4096 (the default page size).
             std::fstream f(db, std::ios::binary | std::ios::in | std::ios::out);
             // Opening for both reading and writing keeps the rest of the file. Only the first 64
             // bytes of the second page change, so the header on page 1 still looks right and the
             // damage lies deeper.
             f.seekp(4096);
             f << std::string(64, '\x7f');
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tests::TempDir dir;
        fs::path file = fs::path(dir.path()) / PreferenceDatabase::FileName;
        {
            AppRun run(dir.path());
            ASSERT_TRUE(run.secure().SetString("dataStorer", "saved"));
            ASSERT_TRUE(run.plain().SetString("currentLang", "Russian"));
        }
        // Frames left in a "-wal" file would be read in place of the damaged pages and could hide
        // the damage.
        ASSERT_FALSE(fs::exists(file.string() + "-wal"));  // checkpointed on close
        c.damage(file);
        // Taken before the next run touches the file, to prove below that the file set aside is
        // the damaged one, byte for byte.
        const std::string damaged = ReadFile(file);

        AppRun run(dir.path());
        EXPECT_EQ(run.secure().GetString("dataStorer", "null"), "null");
        EXPECT_EQ(run.plain().GetString("currentLang", "English"), "English");
        EXPECT_EQ(run.warnings(), 1u);
        EXPECT_TRUE(run.t.log().Contains(LogLevel::Warning, "moved aside"));
        EXPECT_EQ(ReadFile(file.string() + ".damaged-1"), damaged);
        // The fresh database takes saves again, and they last.
        EXPECT_TRUE(run.secure().SetString("dataStorer", "after"));
        // Opens the directory while `run` is still alive, so the value must already be committed
        // and not wait for the first run to close.
        AppRun again(dir.path());
        EXPECT_EQ(again.secure().GetString("dataStorer", "null"), "after");
        EXPECT_EQ(again.warnings(), 0u);
    }
}

TEST(Preferences, DatabaseThatCannotBeOpenedReadsDefaultsWithOneWarning) {
    Tests::TempDir dir;
    dir.Write("blocker", "a file where the data directory should go");
    // A path below a regular file can't be created as a directory, whatever the permissions, so
    // opening fails even for a privileged user.
    AppRun run(dir.File("blocker") + "/gravelin");
    EXPECT_EQ(run.secure().GetString("dataStorer", "null"), "null");
    EXPECT_FALSE(run.secure().GetBool("am_mute", false));
    // A save that can't be kept returns false, so the caller can tell; the reads fall back to
    // their defaults.
    EXPECT_FALSE(run.secure().SetString("dataStorer", "lost"));
    EXPECT_FALSE(run.plain().SetString("currentLang", "Russian"));
    EXPECT_EQ(run.plain().GetString("currentLang", "English"), "English");
    EXPECT_FALSE(run.db().IsOpen());
    // Five calls on two stores have failed by now, yet the database they share reports its trouble
    // once.
    EXPECT_EQ(run.warnings(), 1u);

    // A database path that is a folder.
    Tests::TempDir other;
    fs::create_directories(fs::path(other.path()) / PreferenceDatabase::FileName);
    AppRun blocked(other.path());
    EXPECT_EQ(blocked.secure().GetString("dataStorer", "null"), "null");
    EXPECT_FALSE(blocked.secure().SetBool("am_mute", true));
    EXPECT_EQ(blocked.warnings(), 1u);
    // Unlike a damaged file, a folder in the database's place is not moved aside or replaced.
    EXPECT_TRUE(fs::is_directory(fs::path(other.path()) / PreferenceDatabase::FileName));
}

TEST(Preferences, DamagedKeyFileIsMovedAsideAndReplaced) {
    Tests::TempDir dir;
    {
        AppRun run(dir.path());
        ASSERT_TRUE(run.secure().SetString("dataStorer", "saved"));
    }
    // Five bytes can't be a key of 32, so the file itself is taken as damaged.
    dir.Write(EncryptedPreferenceStore::KeyFileName, "short");
    AppRun run(dir.path());
    EXPECT_EQ(run.secure().GetString("dataStorer", "null"), "null");
    EXPECT_EQ(ReadFile(dir.File(std::string(EncryptedPreferenceStore::KeyFileName) + ".damaged-1")), "short");
    EXPECT_EQ(fs::file_size(dir.File(EncryptedPreferenceStore::KeyFileName)), 32u);
    EXPECT_EQ(run.warnings(), 2u);  // the key file, and the value it no longer opens
    ASSERT_TRUE(run.secure().SetString("dataStorer", "new"));
    AppRun again(dir.path());
    // The value opens in another run, so the replacement key was written to disk and is not made
    // anew at each start.
    EXPECT_EQ(again.secure().GetString("dataStorer", "null"), "new");
}

}  // namespace
}  // namespace Gv

namespace Gv {
namespace {

TEST(Preferences, DamageFoundWhileRunningStillSavesTheNextWrite) {
    Tests::TempDir dir;
    AppRun run(dir.path());
    ASSERT_TRUE(run.secure().SetString("dataStorer", "before"));
    // Someone overwrites the open database; the next save finds it damaged.
    fs::path file = run.db().FilePath();
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
    // Moves what the write-ahead log holds into the main file and empties the log, so that the
    // overwriting below leaves no good copy of the pages behind.
    ASSERT_EQ(sqlite3_exec(raw, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    // Truncates and refills the same file instead of putting a new one in its place, so the
    // engine's open connection meets the bad bytes.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(8192, 'x');

    // The save that discovers the damage must itself succeed: the old file is set aside and the
    // value ends up in the fresh database within this one call.
    EXPECT_TRUE(run.secure().SetString("dataStorer", "after"));
    EXPECT_EQ(run.warnings(), 1u) << run.t.log().Messages(LogLevel::Warning)[0];
    EXPECT_TRUE(fs::exists(file.string() + ".damaged-1"));
    EXPECT_EQ(run.secure().GetString("dataStorer", "null"), "after");
}

}  // namespace
}  // namespace Gv
