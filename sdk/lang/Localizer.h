#pragma once
// The localisation module's facade: one current language, its key-to-text table from the language
// file "Lang/<name>/<name>", text and sprite lookups by key, and an event on every change.
//
// The first use in a run (a run starts at every Tools::Host::Bind) makes an empty table, gives
// OnChangedLanguage its do-nothing handler and switches to English: every run starts in English,
// whatever "currentLang" holds (the preference is written, never read back). Main thread only.
// With no engine bound there is no resource root or preference store: lookups find nothing.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/device/SystemLanguage.h"
#include "engine/render/Sprite.h"
#include "sdk/lang/Language.h"
#include "sdk/lang/LanguageXmlReader.h"

namespace Quillfern::Lang {

class Localizer {
public:
    /// Root of every language resource.
    static constexpr const char* rootPath = "Lang/";
    /// Preference key of the chosen language.
    static constexpr const char* keyPref = "currentLang";
    static constexpr Lang::Language defaultLang = Lang::Language::English;

    /// Makes `code` current: sets the language, replaces the table with its file's (none when the
    /// file is missing), stores the language's name under "currentLang" and raises OnChangedLanguage
    /// with no sender. A duplicate key or malformed file throws (DuplicateKeyError, XmlError) after
    /// the language was set: the previous table stays, nothing is stored and no event is raised.
    static void SetLang(Lang::Language code);
    /// The text of `key` with "&lt;", "&gt;" and then "&amp;" replaced by "<", ">" and "&"; the key
    /// itself when the table lacks it (or no table is loaded).
    static std::string GetText(const std::string& key);
    /// The sprite "Lang/<current language>/<key>" (a PNG); null, with the warning
    /// "Sprite <key> not found in <language> language", when there is none. Shared with the cache.
    static std::shared_ptr<Gv::Sprite> GetSprite(const std::string& key);
    /// English gives English, Russian gives Russian, anything else English.
    static Lang::Language ConvertSystemLanguage(Gv::SystemLanguage systemLanguage);
    /// The current language.
    static Lang::Language Language();
    /// Raised by SetLang; handlers take a sender (null) and the new language, and run in
    /// subscription order, the do-nothing handler first. Subscribers must unsubscribe before they go.
    static Gv::EventHandler<LanguageEventArgs>& OnChangedLanguage();
    /// Whether the first use of this run has happened (unsubscribing need not cause it).
    static bool Started();
    /// The current table, or null when the language's file was missing.
    static const StringsDict* Strings();
};

}  // namespace Quillfern::Lang
