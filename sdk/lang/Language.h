#pragma once
// The languages of the localisation module and the argument record of its change event.
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/Event.h"

namespace Quillfern::Lang {

/// Member names are used verbatim in resource paths ("Lang/Russian/Russian") and in the stored
/// preference.
enum class Language : int32_t {
    English = 0,
    Spanish = 1,
    PortuguesePortugal = 2,
    PortugueseBrazil = 3,
    Russian = 4,
    Turkish = 5,
    German = 6,
    Italian = 7,
};
/// How many languages there are (their values run from 0).
inline constexpr int32_t LanguageCount = 8;

/// The member's name ("PortugueseBrazil"). A value outside the enumeration gives its number as text,
/// valid until the next such call on the thread.
std::string_view LanguageName(Language language);
/// The language of a member name, or nothing.
std::optional<Language> LanguageFromName(std::string_view name);

/// Raised with every language change.
struct LanguageEventArgs : Gv::EventArgs {
    explicit LanguageEventArgs(Language lang) : Lang(lang) {}
    Language Lang;
};

}  // namespace Quillfern::Lang
