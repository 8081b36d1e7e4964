#pragma once
// The device's system language, read from the locale environment.
#include <string_view>

namespace Gv {

enum class SystemLanguage {
    Unknown,
    English,
    Russian,
    Spanish,
    Portuguese,
    Turkish,
    German,
    Italian,
    French,
    Ukrainian,
    Polish,
    Dutch,
    Japanese,
    Korean,
    Chinese,
    Arabic,
};

/// The language's English name ("Russian"); "Unknown" for Unknown.
const char* SystemLanguageName(SystemLanguage language);
/// The language of a POSIX locale name such as "ru_RU.UTF-8" or "de"; "C" and "POSIX" are English,
/// an empty or unmapped name is Unknown.
SystemLanguage SystemLanguageFromLocale(std::string_view locale);
/// The language of the messages locale: the first set of LC_ALL, LC_MESSAGES and LANG (none set:
/// the "C" locale, English).
SystemLanguage SystemLanguageFromEnvironment();

}  // namespace Gv
