/*
 * Keeps strings in the database's plain table, passing calls straight through. A value of another
 * type reads as the default, with one warning for a key until SetString is next called for it.
 */
#include "engine/device/PreferenceStore.h"

#include "engine/core/Engine.h"

namespace Gv {

using Table = PreferenceDatabase::Table;

PreferenceStore::PreferenceStore(Engine& engine) : db(engine.Service<PreferenceDatabase>()) {}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
    // Forgetting the key lets a later mismatch be reported again.
    warned.erase(std::string(key));
    return db.Put(Table::Plain, key, std::string(value));
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) {
    auto value = db.Get(Table::Plain, key);
    if (!value) return std::string(defaultValue);
    if (auto* text = std::get_if<std::string>(&*value)) return *text;
    // insert reports true the first time a key is added, which limits the warning.
    if (warned.insert(std::string(key)).second)
        db.GetLog().Warning("Preferences: '" + std::string(key) +
                            "' does not hold a string; using the default");
    return std::string(defaultValue);
}

bool PreferenceStore::HasKey(std::string_view key) {
    return db.Get(Table::Plain, key).has_value();
}

bool PreferenceStore::DeleteKey(std::string_view key) {
    return db.Erase(Table::Plain, key);
}

}  // namespace Gv
