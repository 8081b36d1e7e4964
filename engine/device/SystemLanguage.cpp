/*
 * One table ties each language to its English name and lower-case code, and both lookups scan it
 * from the top. The environment lookup picks a locale string and hands it to the locale parser,
 * which cuts it down to the language part before searching. Nothing is cached, so each call reads
 * the environment again.
 */
#include "engine/device/SystemLanguage.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace Gv {

namespace {

struct Entry {
    SystemLanguage language;
    const char* name;
    const char* code;  // ISO 639-1
};

// Unknown has no row: both lookups reach it by running off the end. A code must be lower case
// here, as the input is lowered before the comparison.
constexpr Entry Languages[] = {
    {SystemLanguage::English, "English", "en"},     {SystemLanguage::Russian, "Russian", "ru"},
    {SystemLanguage::Spanish, "Spanish", "es"},     {SystemLanguage::Portuguese, "Portuguese", "pt"},
    {SystemLanguage::Turkish, "Turkish", "tr"},     {SystemLanguage::German, "German", "de"},
    {SystemLanguage::Italian, "Italian", "it"},     {SystemLanguage::French, "French", "fr"},
    {SystemLanguage::Ukrainian, "Ukrainian", "uk"}, {SystemLanguage::Polish, "Polish", "pl"},
    {SystemLanguage::Dutch, "Dutch", "nl"},         {SystemLanguage::Japanese, "Japanese", "ja"},
    {SystemLanguage::Korean, "Korean", "ko"},       {SystemLanguage::Chinese, "Chinese", "zh"},
    {SystemLanguage::Arabic, "Arabic", "ar"},
};

}  // namespace

const char* SystemLanguageName(SystemLanguage language) {
    for (const Entry& e : Languages)
        if (e.language == language) return e.name;
    return "Unknown";
}

SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    std::string_view code = locale.substr(0, locale.find_first_of("_.@"));
    // Tested before lowering, so the spelling must match exactly; "C.UTF-8" has been cut to "C" by
    // now and counts too.
    if (code == "C" || code == "POSIX") return SystemLanguage::English;
    std::string lower;
    // std::tolower is undefined for a negative char, hence the cast to unsigned char first.
    for (char c : code) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const Entry& e : Languages)
        if (lower == e.code) return e.language;
    return SystemLanguage::Unknown;
}

SystemLanguage SystemLanguageFromEnvironment() {
    // A variable that is set but empty is passed over. The first non-empty one decides, even when
    // its language has no row.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return SystemLanguageFromLocale(value);
    return SystemLanguage::English;  // none set: the "C" locale
}

}  // namespace Gv
