#pragma once
// The one SQLite database behind both preference stores: a file "prefs.db" in the data directory, in
// WAL mode with synchronous=FULL, one transaction per write, so a write either happens whole or not
// at all, even when the process is killed or the power fails during it.
//
// A database that is damaged (not a database, failing its integrity check, or found empty beside the
// encrypted store's key file) is moved aside to "prefs.db.damaged-N", never deleted, and a fresh
// one takes its place. One that cannot be opened at all (a folder or a symbolic link in its place, a
// folder that cannot be written) leaves the stores unavailable: reads give the caller's default,
// writes report false. Either is one warning in the log. The file is readable by its owner only.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Gv {

class Engine;
class Log;

class PreferenceDatabase {
public:
    static constexpr const char* FileName = "prefs.db";
    /// The encrypted store's key file beside the database; while it exists, an empty database means
    /// the one that was there has been lost.
    static constexpr const char* KeyFileName = "prefs.key";
    /// The tables of the two stores; each has its own keys.
    enum class Table { Plain, Secure };
    using Blob = std::vector<unsigned char>;
    /// A stored value: SQLite's integer, text or blob.
    using Value = std::variant<int64_t, std::string, Blob>;

    /// Opens or creates the database in `dataDir`; `log` must outlive this object.
    PreferenceDatabase(const std::filesystem::path& dataDir, Log& log);
    /// Opens it in the data directory of the engine's DeviceSettings, warning to the engine log.
    explicit PreferenceDatabase(Engine& engine);
    ~PreferenceDatabase();
    PreferenceDatabase(const PreferenceDatabase&) = delete;
    PreferenceDatabase& operator=(const PreferenceDatabase&) = delete;

    /// False when the database could not be opened: reads find nothing, writes fail.
    bool IsOpen() const { return db != nullptr; }
    /// The folder holding the database (and the stores' key file); empty when unknown.
    const std::filesystem::path& Directory() const { return directory; }
    std::filesystem::path FilePath() const { return directory / FileName; }
    Log& GetLog() const { return log; }

    /// The value under `key`, or nothing when absent or unreadable.
    std::optional<Value> Get(Table table, std::string_view key);
    /// Stores `value` under `key` in one durable transaction. False (with a warning) on failure.
    bool Put(Table table, std::string_view key, const Value& value);
    /// Removes `key`; true when it is gone afterwards.
    bool Erase(Table table, std::string_view key);
    /// Runs SQLite's full integrity check; `detail` gets its report when it is not "ok".
    bool CheckIntegrity(std::string* detail = nullptr);
    /// Writes a consistent copy of the whole database to `file` (which must not exist), owner-only.
    bool CopyTo(const std::filesystem::path& file, std::string& error);

private:
    enum class OpenResult { Ok, Damaged, Failed };
    // `expectContent`: the encrypted store's key is there, so a database without tables is damaged.
    OpenResult OpenFile(std::string& error, bool expectContent);
    void Open();
    void Close();
    // After a statement reports corruption: move the file aside and start afresh. True when a
    // fresh database is open.
    bool RecoverFromDamage(const std::string& what);
    bool MoveAside(std::string& movedTo, std::string& error);
    bool Run(sqlite3_stmt* statement, std::string& error);
    bool IsDamage(int code) const;

    struct Statements {
        sqlite3_stmt* get = nullptr;
        sqlite3_stmt* put = nullptr;
        sqlite3_stmt* erase = nullptr;
    };
    Statements& Of(Table table) { return table == Table::Plain ? plain : secure; }

    Log& log;
    std::filesystem::path directory;
    sqlite3* db = nullptr;
    Statements plain, secure;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
};

}  // namespace Gv
