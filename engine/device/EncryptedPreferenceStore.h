#pragma once
// The encrypted preference store: enciphered strings (the saved game) and plain booleans (the mute
// flag), in the secure table of the preference database.
//
// Strings are sealed with XChaCha20-Poly1305 under a per-device key, with a fresh random nonce per
// write and the preference key as associated data, so a value copied under another key does not
// open. The device key is 32 random bytes in "prefs.key" beside the database, made on first use,
// readable by its owner only, and never written to the log. A value that does not open (tampered,
// sealed with another device's key) reads as absent: one warning, and the caller's default.
#include <array>
#include <string>
#include <string_view>
#include <unordered_set>

#include "engine/device/PreferenceDatabase.h"

namespace Gv {

class EncryptedPreferenceStore {
public:
    static constexpr const char* KeyFileName = "prefs.key";

    /// Uses `database` (which must outlive the store) and warns to its log.
    explicit EncryptedPreferenceStore(PreferenceDatabase& database) : db(database) {}
    /// Uses the engine's PreferenceDatabase service, making it if needed.
    explicit EncryptedPreferenceStore(Engine& engine);
    ~EncryptedPreferenceStore();
    EncryptedPreferenceStore(const EncryptedPreferenceStore&) = delete;
    EncryptedPreferenceStore& operator=(const EncryptedPreferenceStore&) = delete;

    /// Enciphers `value` and stores it under `key`, durably, before returning. False when it could not be
    /// saved.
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
    void WarnOnce(std::string_view key, const std::string& message);

    PreferenceDatabase& db;
    std::array<unsigned char, 32> key{};
    bool keyLoaded = false;
    bool keyFailed = false;
    std::unordered_set<std::string> warned;
};

}  // namespace Gv
