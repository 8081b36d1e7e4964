/*
 * Stores string preferences sealed with a per-device key, and booleans as integers, in the Secure
 * table of the preference database. The key is read or created on the first string access that
 * needs it, then held in memory until destruction. A stored string that cannot be opened reads as
 * the default, but first the database and key are copied to a folder of their own. If that copy
 * fails, SetString refuses to replace the value, so the only copy is not lost.
 */
#include "engine/device/EncryptedPreferenceStore.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/core/Engine.h"

namespace Gv {

using Table = PreferenceDatabase::Table;
using Blob = PreferenceDatabase::Blob;

namespace {

constexpr size_t NonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr size_t TagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
static_assert(crypto_aead_xchacha20poly1305_ietf_KEYBYTES == 32);

// read may return fewer bytes than asked, so it loops until `size` is reached. A signal
// interruption is retried; end of file or another error gives false, with `out` perhaps partly
// filled.
bool ReadAll(int fd, unsigned char* out, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::read(fd, out + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The same loop for writing: short writes continue from where they stopped.
bool WriteAll(int fd, const unsigned char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Flushes the directory's own entries, so that a name just added survives a crash. It is best
// effort: failures are not reported.
void SyncDirectory(const std::filesystem::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Reads the device key, or makes one. The key file is written under a temporary name and linked
// into place, so no process ever sees half a key, and two first starts agree on one key. `note`
// tells of a damaged key file that was moved aside.
bool LoadOrCreateKey(const std::filesystem::path& dir, unsigned char* key, std::string& error,
                     std::string& note) {
    const std::filesystem::path path = dir / EncryptedPreferenceStore::KeyFileName;
    // Each pass reads the key or tries to make it. The passes cover the longest expected course: a
    // damaged key is moved aside, another process wins the race to make the new one, and the last
    // pass reads theirs.
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            struct stat st {};
            bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
            // Only a file of exactly 32 bytes counts as a key; a shorter or longer one is treated
            // as damaged.
            bool ok = regular && st.st_size == 32 && ReadAll(fd, key, 32);
            if (ok && (st.st_mode & 077)) ::fchmod(fd, 0600);
            ::close(fd);
            if (ok) return true;
            if (!regular) {
                error = "the device key " + path.string() + " is not a regular file";
                return false;
            }
            // Damaged: keep it for inspection and make a new one.
            std::error_code ec;
            // Starts as `path`, which exists, so the loop runs at least once and then stops at the
            // first free name, such as ".damaged-2" when ".damaged-1" is taken.
            std::filesystem::path aside = path;
            for (int n = 1; n < 1000 && std::filesystem::exists(aside, ec); ++n) {
                aside = path;
                aside += ".damaged-" + std::to_string(n);
            }
            std::filesystem::rename(path, aside, ec);
            if (ec) {
                error = "the device key " + path.string() +
                        " is damaged and cannot be moved aside: " + ec.message();
                return false;
            }
            note = "the device key " + path.string() + " was damaged (moved aside to " + aside.string() +
                   "); made a new one, so values sealed with the old key read as absent";
            continue;
        }
        // Only a missing file leads to a new key. Any other error, such as denied permission or a
        // symbolic link, stops here, since a key may exist that earlier values depend on.
        if (errno != ENOENT) {
            error = "cannot read the device key " + path.string() + ": " + std::strerror(errno);
            return false;
        }
        randombytes_buf(key, 32);
        std::filesystem::path temp = path;
        // The process id keeps two processes starting together from writing to the same temporary
        // file; RemoveStaleTemporaries reads it back from the name.
        temp += ".tmp-" + std::to_string(::getpid());
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            error = "cannot create the device key " + path.string() + ": " + std::strerror(errno);
            return false;
        }
        // The bytes must reach the disk before the final name exists, or a crash could leave that
        // name on an incomplete key.
        bool written = WriteAll(fd, key, 32) && ::fsync(fd) == 0;
        ::close(fd);
        // link fails with EEXIST when the name is taken, where rename would silently replace
        // another process's key.
        int linked = written ? ::link(temp.c_str(), path.c_str()) : -1;
        // Saved at once because the unlink below may change errno.
        int linkErrno = errno;
        ::unlink(temp.c_str());
        if (linked == 0) {
            SyncDirectory(dir);
            return true;
        }
        // This key never came into use, so it is wiped before the next pass or the error return.
        sodium_memzero(key, 32);
        if (written && linkErrno == EEXIST) continue;  // another process made it first: use theirs
        error = "cannot write the device key " + path.string() + ": " +
                std::strerror(written ? linkErrno : errno);
        return false;
    }
    error = "cannot settle on a device key in " + dir.string();
    return false;
}

}  // namespace

EncryptedPreferenceStore::EncryptedPreferenceStore(PreferenceDatabase& database) : db(database) {
    RemoveStaleTemporaries();
}

EncryptedPreferenceStore::EncryptedPreferenceStore(Engine& engine)
    : EncryptedPreferenceStore(engine.Service<PreferenceDatabase>()) {}

// Deletes temporary key files whose writer died between creating and unlinking them. The owner is
// the number after the prefix, so ".tmp-4242" belongs to process 4242.
void EncryptedPreferenceStore::RemoveStaleTemporaries() {
    namespace fs = std::filesystem;
    if (db.Directory().empty()) return;
    const std::string prefix = std::string(KeyFileName) + ".tmp-";
    std::error_code ec;
    for (fs::directory_iterator it(db.Directory(), ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        char* rest = nullptr;
        long pid = std::strtol(name.c_str() + prefix.size(), &rest, 10);
        // Skips names that do not end in a plain positive number. This also matters for kill
        // below, where zero and negative ids address process groups.
        if (pid <= 0 || *rest != '\0') continue;
        // A live process may be writing its key right now; only a dead one's file is stale.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        std::error_code removeError;
        if (fs::remove(it->path(), removeError))
            db.GetLog().Info("Encrypted preferences: removed " + name + ", left by a process that ended");
    }
}

// Copies the database, and the key if one is loaded, into a new numbered folder. Returns that
// folder, or an empty path with `error` set when any step fails.
std::filesystem::path EncryptedPreferenceStore::KeepAside(std::string& error) {
    namespace fs = std::filesystem;
    fs::path folder;
    for (int n = 1;; ++n) {
        if (n >= 1000) {
            error = "too many kept-aside copies already";
            return {};
        }
        folder = db.Directory() / (KeptAsidePrefix + std::to_string(n));
        // mkdir both tests and claims the number: EEXIST means it is taken and the next is tried,
        // so an earlier copy is never overwritten.
        if (::mkdir(folder.c_str(), 0700) == 0) break;
        if (errno != EEXIST) {
            error = "cannot create " + folder.string() + ": " + std::strerror(errno);
            return {};
        }
    }
    bool copied = db.CopyTo(folder / PreferenceDatabase::FileName, error);
    if (copied && keyLoaded) {
        fs::path keyCopy = folder / KeyFileName;
        int fd = ::open(keyCopy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        copied = fd >= 0 && WriteAll(fd, key.data(), key.size()) && ::fsync(fd) == 0;
        if (fd >= 0) ::close(fd);
        if (!copied) error = "cannot write " + keyCopy.string() + ": " + std::strerror(errno);
    }
    if (!copied) return {};
    // The folder's contents are flushed first, then its own entry in the parent, before the path
    // is reported as a finished copy.
    SyncDirectory(folder);
    SyncDirectory(db.Directory());
    return folder;
}

// Handles a stored value that GetString could not open. The first report for a key makes the copy,
// warns and names the folder; repeats return at once until a successful pass through SetString or
// SetBool clears the mark.
void EncryptedPreferenceStore::Unopened(std::string_view prefKey, const std::string& why) {
    if (!warned.insert(std::string(prefKey)).second) return;
    std::string error;
    // One copy serves the whole run, as it holds the entire database. After a failure the path
    // stays empty, so the next key reported tries again.
    if (keptAside.empty()) keptAside = KeepAside(error);
    std::string where;
    if (!keptAside.empty()) {
        where = "the database and the device key it was read with are kept in " + keptAside.string() +
                " (copy both back to restore it)";
    } else {
        // SetString checks this set and refuses to write over the value.
        notKeptAside.insert(std::string(prefKey));
        where = "it could not be kept aside (" + error + "), so it will not be written over this run";
    }
    db.GetLog().Warning("Encrypted preferences: '" + std::string(prefKey) + "' " + why + "; " + where +
                        "; using the default");
}

EncryptedPreferenceStore::~EncryptedPreferenceStore() {
    sodium_memzero(key.data(), key.size());
}

// Loads the key once. Failure is remembered too, so later calls return false without touching the
// disk or warning again.
bool EncryptedPreferenceStore::EnsureKey() {
    if (keyLoaded) return true;
    if (keyFailed) return false;
    std::string error, note;
    // sodium_init returns 1 when the library is already initialised, so only a negative result is
    // an error. It must come before the key is generated.
    if (sodium_init() < 0)
        error = "libsodium failed to initialise";
    else if (LoadOrCreateKey(db.Directory(), key.data(), error, note))
        keyLoaded = true;
    if (!note.empty()) db.GetLog().Warning("Encrypted preferences: " + note);
    if (!keyLoaded) {
        keyFailed = true;
        db.GetLog().Warning("Encrypted preferences unavailable: " + error);
    }
    return keyLoaded;
}

void EncryptedPreferenceStore::WarnOnce(std::string_view prefKey, const std::string& message) {
    if (warned.insert(std::string(prefKey)).second)
        db.GetLog().Warning("Encrypted preferences: '" + std::string(prefKey) + "' " + message +
                            "; using the default");
}

bool EncryptedPreferenceStore::SetString(std::string_view prefKey, std::string_view value) {
    if (!db.IsOpen() || !EnsureKey()) return false;
    if (notKeptAside.count(std::string(prefKey))) {
        db.GetLog().Warning("Encrypted preferences: '" + std::string(prefKey) +
                            "' not saved: it would replace a value that did not open and has no copy");
        return false;
    }
    // The layout is nonce, ciphertext, tag: "hello" takes 24 + 5 + 16 = 45 bytes.
    Blob sealed(NonceBytes + value.size() + TagBytes);
    // A fresh random nonce for each write, since a nonce must not repeat under the same key. It is
    // stored in front because decryption needs it.
    randombytes_buf(sealed.data(), NonceBytes);
    unsigned long long sealedSize = 0;
    // The preference name is passed as associated data: it is not stored in the blob but is
    // authenticated, so a blob moved to another name does not open.
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        sealed.data() + NonceBytes, &sealedSize, reinterpret_cast<const unsigned char*>(value.data()),
        value.size(), reinterpret_cast<const unsigned char*>(prefKey.data()), prefKey.size(), nullptr,
        sealed.data(), key.data());
    warned.erase(std::string(prefKey));
    return db.Put(Table::Secure, prefKey, sealed);
}

std::string EncryptedPreferenceStore::GetString(std::string_view prefKey, std::string_view defaultValue) {
    auto value = db.Get(Table::Secure, prefKey);
    if (!value) return std::string(defaultValue);
    const Blob* sealed = std::get_if<Blob>(&*value);
    // Comes before the checks below so that Unopened finds the key loaded and can copy it. Without
    // a key the value is left alone and is not reported as unopened.
    if (!EnsureKey()) return std::string(defaultValue);
    if (!sealed) {
        Unopened(prefKey, "does not hold an enciphered string");
        return std::string(defaultValue);
    }
    // Guards the subtraction below from wrapping round. Exactly 40 bytes is valid and is an empty
    // string.
    if (sealed->size() < NonceBytes + TagBytes) {
        Unopened(prefKey, "is too short to be an enciphered value");
        return std::string(defaultValue);
    }
    // The reverse of the sealing sum: 45 - 24 - 16 gives the 5 characters of "hello".
    std::string plain(sealed->size() - NonceBytes - TagBytes, '\0');
    unsigned long long plainSize = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char*>(plain.data()), &plainSize, nullptr, sealed->data() + NonceBytes,
            sealed->size() - NonceBytes, reinterpret_cast<const unsigned char*>(prefKey.data()),
            prefKey.size(), sealed->data(), key.data()) != 0) {
        Unopened(prefKey,
                 "does not open (tampered with, sealed with another device's key, or the key changed)");
        return std::string(defaultValue);
    }
    return plain;
}

// Needs no device key, so it works even when EnsureKey has failed. GetString on such an entry
// finds no blob and reports it.
bool EncryptedPreferenceStore::SetBool(std::string_view prefKey, bool value) {
    warned.erase(std::string(prefKey));
    return db.Put(Table::Secure, prefKey, int64_t{value ? 1 : 0});
}

bool EncryptedPreferenceStore::GetBool(std::string_view prefKey, bool defaultValue) {
    auto value = db.Get(Table::Secure, prefKey);
    if (!value) return defaultValue;
    // Any nonzero integer reads as true; another stored type warns once and gives the default.
    if (auto* i = std::get_if<int64_t>(&*value)) return *i != 0;
    WarnOnce(prefKey, "does not hold a boolean");
    return defaultValue;
}

// Tells only that an entry exists: it may be true for a string that GetString cannot open.
bool EncryptedPreferenceStore::HasKey(std::string_view prefKey) {
    return db.Get(Table::Secure, prefKey).has_value();
}

bool EncryptedPreferenceStore::DeleteKey(std::string_view prefKey) {
    return db.Erase(Table::Secure, prefKey);
}

}  // namespace Gv
