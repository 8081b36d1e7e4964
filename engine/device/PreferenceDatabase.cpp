/*
 * Keeps keyed values in two SQLite tables on one connection, through statements prepared when the
 * file is opened. Open sorts the outcome of OpenFile into usable, damaged or failed; damage leads
 * through Close and MoveAside to a second OpenFile on a fresh file. Get and Put reach the same
 * steps through RecoverFromDamage when a statement reports corruption later on. A null connection
 * is the shared sign that nothing is available, and reads and writes test it before touching a
 * statement. Close has to come before a move or a reopening, since it finalizes the statements of
 * the old connection.
 */
#include "engine/device/PreferenceDatabase.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/device/DataDirectory.h"
#include "engine/device/DeviceSettings.h"

namespace Gv {

namespace {

const char* TableName(PreferenceDatabase::Table t) {
    return t == PreferenceDatabase::Table::Plain ? "prefs" : "secure";
}

// Makes `file` if it is absent, owner-only, and narrows an existing one (and SQLite's side files,
// which it creates with the database's mode) to owner-only. Symbolic links are left alone: SQLite
// refuses them, and reports it.
void MakeOwnerOnly(const std::filesystem::path& file) {
    // O_NONBLOCK keeps the open from hanging when a named pipe sits in the file's place; the
    // S_ISREG test below then leaves such a thing unchanged.
    int fd = ::open(file.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return;
    struct stat st {};
    // The mask 077 picks out the group and other permissions: 0644 gives 044 and is narrowed, 0600
    // gives 0 and is left as it is.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077)) ::fchmod(fd, 0600);
    ::close(fd);
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path side = file;
        side += suffix;
        struct stat sst {};
        if (::lstat(side.c_str(), &sst) == 0 && S_ISREG(sst.st_mode) && (sst.st_mode & 077))
            ::chmod(side.c_str(), 0600);
    }
}

}  // namespace

PreferenceDatabase::PreferenceDatabase(const std::filesystem::path& dataDir, Log& log)
    : log(log), directory(dataDir) {
    Open();
}

PreferenceDatabase::PreferenceDatabase(Engine& engine) : log(engine.GetLog()) {
    std::string error;
    directory = ResolveDataDirectory(engine.Service<DeviceSettings>().dataDir, &error);
    // Returning here leaves the connection null, so later reads find nothing and writes return
    // false.
    if (directory.empty()) {
        log.Warning("Preferences unavailable, nothing will be kept this run: " + error);
        return;
    }
    Open();
}

PreferenceDatabase::~PreferenceDatabase() {
    Close();
}

bool PreferenceDatabase::IsDamage(int code) const {
    // SQLite keeps the primary code in the low byte of an extended one: SQLITE_CORRUPT_INDEX is
    // 779, and 779 & 0xff is 11, SQLITE_CORRUPT.
    code &= 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

void PreferenceDatabase::Open() {
    namespace fs = std::filesystem;
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // existing.
    bool existed = fs::exists(fs::symlink_status(FilePath(), ec));
    // The key is made only once the database has its tables, so with the key there an empty
    // database is a lost one. Without it, an empty or header-only file is a first start that was
    // stopped before it finished.
    bool keyExists = fs::exists(fs::symlink_status(directory / KeyFileName, ec));
    if (!existed && keyExists)
        log.Warning("Preferences database " + FilePath().string() +
                    " is missing, though its key is there: saved progress starts new");
    std::string error;
    OpenResult result = OpenFile(error, existed && keyExists);
    if (result == OpenResult::Damaged) {
        Close();
        std::string movedTo, moveError;
        if (!MoveAside(movedTo, moveError)) {
            log.Warning("Preferences database " + FilePath().string() + " is damaged (" + error +
                        ") and could not be moved aside (" + moveError + "); nothing will be kept this run");
            return;
        }
        std::string freshError;
        // The second try must not expect content: the key file may still be there, and the new,
        // empty database would be judged damaged again.
        if (OpenFile(freshError, false) == OpenResult::Ok) {
            log.Warning("Preferences database " + FilePath().string() + " was damaged (" + error +
                        "); moved aside to " + movedTo + " and started afresh");
            return;
        }
        error = freshError;
        result = OpenResult::Failed;
    }
    if (result == OpenResult::Failed) {
        // A failed OpenFile can leave a connection and some statements behind. Closing them makes
        // the connection null, which is what IsOpen and the other calls go by.
        Close();
        log.Warning("Preferences unavailable, cannot open " + FilePath().string() + ": " + error +
                    "; nothing will be kept this run");
    }
}

PreferenceDatabase::OpenResult PreferenceDatabase::OpenFile(std::string& error, bool expectContent) {
    std::string path = FilePath().string();
    std::error_code ec;
    if (std::filesystem::is_symlink(FilePath(), ec)) {
        error = "it is a symbolic link, which is not followed";
        return OpenResult::Failed;
    }
    MakeOwnerOnly(path);
    int rc = sqlite3_open_v2(path.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
    auto fail = [&](int code) {
        // sqlite3_open_v2 usually supplies a connection even when it fails, and that holds the
        // fuller message; the general text for the code serves when there is none.
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
        return IsDamage(code) ? OpenResult::Damaged : OpenResult::Failed;
    };
    if (rc != SQLITE_OK) return fail(rc);
    // A lock held by another connection is waited for, up to 5000 milliseconds, before a statement
    // gives up as busy.
    sqlite3_busy_timeout(db, 5000);
    if (expectContent) {
        // SQLite takes an empty (or truncated to nothing) file for a new database. Asked before the
        // set-up below, which would write a fresh header into it.
        sqlite3_stmt* count = nullptr;
        if ((rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &count, nullptr)) !=
            SQLITE_OK)
            return fail(rc);
        rc = sqlite3_step(count);
        int64_t tables = rc == SQLITE_ROW ? sqlite3_column_int64(count, 0) : -1;
        sqlite3_finalize(count);
        if (rc != SQLITE_ROW) return fail(rc);
        if (tables == 0) {
            error = "it opens empty, though the key of its encrypted store is there";
            return OpenResult::Damaged;
        }
    }

    // WAL keeps readers off the writer's back; FULL syncs the log on every commit, which is what
    // makes a finished write survive a power cut as well as a killed process.
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=FULL;";
    if ((rc = sqlite3_exec(db, setup, nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);

    sqlite3_stmt* check = nullptr;
    if ((rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr)) != SQLITE_OK)
        return fail(rc);
    rc = sqlite3_step(check);
    std::string verdict =
        rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0)) : "";
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW) return fail(rc);
    if (verdict != "ok") {
        error = "integrity check: " + verdict;
        return OpenResult::Damaged;
    }
    for (Table t : {Table::Plain, Table::Secure}) {
        std::string name = TableName(t);
        // Column v has no declared type, so SQLite keeps integers, text and blobs as they were
        // bound, and Get can tell them apart. The table must exist before the statements below are
        // prepared, as preparing against a missing table fails.
        std::string create =
            "CREATE TABLE IF NOT EXISTS " + name + "(k TEXT PRIMARY KEY, v NOT NULL) WITHOUT ROWID";
        if ((rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
        Statements& s = Of(t);
        std::string get = "SELECT v FROM " + name + " WHERE k = ?1";
        std::string put =
            "INSERT INTO " + name + "(k, v) VALUES(?1, ?2) ON CONFLICT(k) DO UPDATE SET v = excluded.v";
        std::string erase = "DELETE FROM " + name + " WHERE k = ?1";
        if ((rc = sqlite3_prepare_v2(db, get.c_str(), -1, &s.get, nullptr)) != SQLITE_OK ||
            (rc = sqlite3_prepare_v2(db, put.c_str(), -1, &s.put, nullptr)) != SQLITE_OK ||
            (rc = sqlite3_prepare_v2(db, erase.c_str(), -1, &s.erase, nullptr)) != SQLITE_OK)
            return fail(rc);
    }
    // IMMEDIATE takes the write lock at the start, so waiting for another writer happens before
    // the value is written and not midway through the transaction.
    if ((rc = sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v2(db, "ROLLBACK", -1, &rollback, nullptr)) != SQLITE_OK)
        return fail(rc);
    return OpenResult::Ok;
}

// Finalizing a null statement does nothing, so this also works after an OpenFile that stopped
// halfway, and when called twice. The statements go first because sqlite3_close_v2 keeps a
// connection alive while it still has some.
void PreferenceDatabase::Close() {
    for (Statements* s : {&plain, &secure}) {
        sqlite3_finalize(s->get);
        sqlite3_finalize(s->put);
        sqlite3_finalize(s->erase);
        *s = {};
    }
    for (sqlite3_stmt** s : {&begin, &commit, &rollback}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db) sqlite3_close_v2(db);
    db = nullptr;
}

bool PreferenceDatabase::MoveAside(std::string& movedTo, std::string& error) {
    namespace fs = std::filesystem;
    fs::path file = FilePath();
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        fs::path target = file;
        target += ".damaged-" + std::to_string(n);
        // The first free number is taken, so with ".damaged-1" present the file becomes
        // ".damaged-2". The test matters because a rename would replace an earlier copy. Numbers
        // end at 999.
        if (fs::exists(target, ec)) continue;
        fs::rename(file, target, ec);
        // A failed rename counts as failure while the file is still in place; if the file has
        // gone, the way is clear for a new one.
        if (ec && fs::exists(file)) {
            error = ec.message();
            return false;
        }
        // The old log and index belong to the damaged file; a fresh database must not pick them up.
        for (const char* suffix : {"-wal", "-shm"}) {
            fs::path side = file;
            side += suffix;
            fs::path sideTarget = target;
            sideTarget += suffix;
            if (fs::exists(side, ec)) fs::rename(side, sideTarget, ec);
        }
        movedTo = target.string();
        return true;
    }
    error = "too many damaged copies already";
    return false;
}

// Statement pointers fetched before this call are no longer valid after it, whatever it returns; a
// caller that goes on must fetch them again through Of.
bool PreferenceDatabase::RecoverFromDamage(const std::string& what) {
    Close();
    std::string movedTo, error;
    if (!MoveAside(movedTo, error)) {
        log.Warning("Preferences database " + FilePath().string() + " is damaged (" + what +
                    ") and could not be moved aside (" + error + "); nothing will be kept this run");
        return false;
    }
    std::string openError;
    if (OpenFile(openError, false) != OpenResult::Ok) {
        Close();
        log.Warning("Preferences database " + FilePath().string() + " was damaged (" + what +
                    ") and moved aside to " + movedTo + ", but a fresh one cannot be opened: " + openError);
        return false;
    }
    log.Warning("Preferences database " + FilePath().string() + " was damaged (" + what +
                "); moved aside to " + movedTo + " and started afresh");
    return true;
}

// Steps a statement once and resets it, so that it can run again and holds no lock. The message is
// taken before the reset, and on success `error` keeps what it held.
bool PreferenceDatabase::Run(sqlite3_stmt* statement, std::string& error) {
    int rc = sqlite3_step(statement);
    bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
    if (!ok) error = sqlite3_errmsg(db);
    sqlite3_reset(statement);
    return ok;
}

// Reads one row through the table's prepared statement and picks the variant's alternative by the
// type SQLite stored. When corruption is met the caller gets nothing, even if a fresh database is
// open afterwards.
std::optional<PreferenceDatabase::Value> PreferenceDatabase::Get(Table table, std::string_view key) {
    if (!db) return std::nullopt;
    sqlite3_stmt* s = Of(table).get;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(s);
    std::optional<Value> result;
    if (rc == SQLITE_ROW) {
        switch (sqlite3_column_type(s, 0)) {
            case SQLITE_INTEGER:
                result = static_cast<int64_t>(sqlite3_column_int64(s, 0));
                break;
            case SQLITE_BLOB: {
                // The pointer belongs to SQLite and lasts until the statement is stepped or reset,
                // so the bytes are copied out here.
                auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(s, 0));
                result = Blob(p, p + sqlite3_column_bytes(s, 0));
                break;
            }
            default: {
                // This also takes a floating-point value, which sqlite3_column_text turns into
                // text. The length is asked for afterwards, so it is that of the converted text.
                auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
                result = std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
            }
        }
    }
    std::string error = rc == SQLITE_ROW || rc == SQLITE_DONE ? "" : sqlite3_errmsg(db);
    // The reset has to come before any recovery, which finalizes this very statement.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (!error.empty()) {
        if (IsDamage(rc))
            RecoverFromDamage(error);
        else
            log.Warning("Preferences: cannot read '" + std::string(key) + "': " + error);
    }
    return result;
}

// Runs begin, the upsert and commit as one transaction. A second attempt is made just when the
// first met corruption and a fresh database could be opened; it then holds this value but none of
// the earlier ones.
bool PreferenceDatabase::Put(Table table, std::string_view key, const Value& value) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!db) return false;  // reported when it failed to open
        // Fetched inside the loop because recovery replaces the prepared statements between
        // attempts.
        sqlite3_stmt* s = Of(table).put;
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (auto* i = std::get_if<int64_t>(&value)) {
            sqlite3_bind_int64(s, 2, *i);
        } else if (auto* text = std::get_if<std::string>(&value)) {
            sqlite3_bind_text(s, 2, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
        } else {
            const Blob& b = std::get<Blob>(value);
            if (b.empty())
                sqlite3_bind_zeroblob(s, 2, 0);  // a null pointer would bind NULL
            else
                sqlite3_bind_blob(s, 2, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        }
        std::string error;
        bool ok = Run(begin, error) && Run(s, error) && Run(commit, error);
        // The code is read before the rollback, which would replace it with its own result and
        // hide the corruption from the test below.
        int code = sqlite3_errcode(db);
        sqlite3_clear_bindings(s);
        if (ok) return true;
        // Autocommit is off while a transaction is open. SQLite ends the transaction itself on
        // some errors, and a further ROLLBACK would then fail and overwrite the message.
        if (!sqlite3_get_autocommit(db)) Run(rollback, error);
        if (attempt == 0 && IsDamage(code) && RecoverFromDamage(error)) continue;
        log.Warning("Preferences: could not save '" + std::string(key) + "': " + error);
        return false;
    }
    return false;
}

// Deleting an absent key also finishes normally, so it returns true. The single statement is its
// own transaction; corruption is logged here without starting a fresh database.
bool PreferenceDatabase::Erase(Table table, std::string_view key) {
    if (!db) return false;
    sqlite3_stmt* s = Of(table).erase;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::string error;
    bool ok = Run(s, error);
    sqlite3_clear_bindings(s);
    if (!ok) log.Warning("Preferences: could not remove '" + std::string(key) + "': " + error);
    return ok;
}

bool PreferenceDatabase::CopyTo(const std::filesystem::path& file, std::string& error) {
    if (!db) {
        error = "the database is not open";
        return false;
    }
    // VACUUM INTO fills an empty file it is given; made here, it is owner-only from the start.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot create " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    sqlite3_stmt* s = nullptr;
    // VACUUM INTO reads through the connection, so the copy includes commits still in the
    // write-ahead log, which copying the main file alone would miss. It cannot run inside an open
    // transaction.
    int rc = sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(s, 1, file.c_str(), -1, SQLITE_TRANSIENT);
        rc = sqlite3_step(s);
    }
    if (rc != SQLITE_DONE) error = "cannot copy the database to " + file.string() + ": " + sqlite3_errmsg(db);
    sqlite3_finalize(s);
    return rc == SQLITE_DONE;
}

bool PreferenceDatabase::CheckIntegrity(std::string* detail) {
    if (!db) {
        if (detail) *detail = "not open";
        return false;
    }
    sqlite3_stmt* s = nullptr;
    std::string report;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK) {
        // Problems come one to a row and are joined as "first; second". A sound database gives one
        // row, "ok", which `detail` receives as well.
        while (sqlite3_step(s) == SQLITE_ROW) {
            if (!report.empty()) report += "; ";
            report += reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        }
    } else {
        report = sqlite3_errmsg(db);
    }
    sqlite3_finalize(s);
    if (detail) *detail = report;
    return report == "ok";
}

}  // namespace Gv
