#pragma once
// The encrypted preference store: enciphered strings (the saved game) and plain booleans (the mute
// flag), in the secure table of the preference database.
//
// Strings are sealed with XChaCha20-Poly1305 under a per-device key, with a fresh random nonce per
// write and the preference key as associated data, so a value copied under another key does not
// open. The device key is 32 random bytes in "prefs.key" beside the database, made on first use,
// readable by its owner only, and never written to the log. A value that does not open (tampered,
// sealed with another device's key, or the key file changed) reads as absent: one warning, and the
// caller's default. Before anything can be written over it, the whole database and the key it failed
// with are copied to "prefs.unopened-N/" beside them, so copying both back restores it; when that
// copy cannot be made, the value is not written over at all. Temporary key files left by killed
// processes are removed when the store is made.
#include <array>
#include <string>
#include <string_view>
#include <unordered_set>

#include "engine/device/PreferenceDatabase.h"

namespace Gv {

class EncryptedPreferenceStore {
public:
    static constexpr const char* KeyFileName = PreferenceDatabase::KeyFileName;
    /// Folders of values that did not open: "prefs.unopened-1", "prefs.unopened-2", ...
    static constexpr const char* KeptAsidePrefix = "prefs.unopened-";

    /// Uses `database` (which must outlive the store) and warns to its log.
    explicit EncryptedPreferenceStore(PreferenceDatabase& database);
    /// Uses the engine's PreferenceDatabase service, making it if needed.
    explicit EncryptedPreferenceStore(Engine& engine);
    ~EncryptedPreferenceStore();
    EncryptedPreferenceStore(const EncryptedPreferenceStore&) = delete;
    EncryptedPreferenceStore& operator=(const EncryptedPreferenceStore&) = delete;

    /// Enciphers `value` and stores it under `key`, durably, before returning. False when it could not be
    /// saved, or when it would replace a value that did not open and could not be kept aside.
    bool SetString(std::string_view key, std::string_view value);
    /// The deciphered string under `key`, or `defaultValue` when absent or when it does not open.
    std::string GetString(std::string_view key, std::string_view defaultValue);
    /// Stores a plain (not enciphered) boolean.
    bool SetBool(std::string_view key, bool value);
    /// The boolean under `key`, or `defaultValue` when absent or not a boolean.
    bool GetBool(std::string_view key, bool defaultValue = false);
    bool HasKey(std::string_view key);
    bool DeleteKey(std::string_view key);

private:
    bool EnsureKey();
    void RemoveStaleTemporaries();
    void WarnOnce(std::string_view key, const std::string& message);
    // Reports a value that does not open and keeps it aside, once per key and run.
    void Unopened(std::string_view key, const std::string& why);
    // Copies the database and the key into a new kept-aside folder; its path, or empty with `error`.
    std::filesystem::path KeepAside(std::string& error);

    PreferenceDatabase& db;
    std::array<unsigned char, 32> key{};
    bool keyLoaded = false;
    bool keyFailed = false;
    std::unordered_set<std::string> warned;
    std::filesystem::path keptAside;               // this run's copy, made at most once
    std::unordered_set<std::string> notKeptAside;  // keys whose unopened value has no copy
};

}  // namespace Gv
