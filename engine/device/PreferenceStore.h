#pragma once
// The plain preference store: a string by key, saved at once (the chosen language and the like).
#include <string>
#include <string_view>
#include <unordered_set>

#include "engine/device/PreferenceDatabase.h"

namespace Gv {

class PreferenceStore {
public:
    /// Uses `database` (which must outlive the store) and warns to its log.
    explicit PreferenceStore(PreferenceDatabase& database) : db(database) {}
    /// Uses the engine's PreferenceDatabase service, making it if needed.
    explicit PreferenceStore(Engine& engine);

    /// Stores `value` under `key`, durably, before returning. False when it could not be saved.
    bool SetString(std::string_view key, std::string_view value);
    /// The string under `key`, or `defaultValue` when there is none (or it is not a string: one warning).
    std::string GetString(std::string_view key, std::string_view defaultValue = "");
    bool HasKey(std::string_view key);
    bool DeleteKey(std::string_view key);

private:
    PreferenceDatabase& db;
    std::unordered_set<std::string> warned;
};

}  // namespace Gv
