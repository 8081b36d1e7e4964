/*
 * Converts languages to names and back through one table indexed by the enumeration's values, so
 * its order and length must follow the enumeration.
 */
#include "sdk/lang/Language.h"

#include <array>
#include <string>

namespace Quillfern::Lang {

namespace {
constexpr std::array<std::string_view, 8> names = {"English",          "Spanish", "PortuguesePortugal",
                                                   "PortugueseBrazil", "Russian", "Turkish",
                                                   "German",           "Italian"};
}

std::string_view LanguageName(Language language) {
    auto i = static_cast<int32_t>(language);
    if (i >= 0 && i < static_cast<int32_t>(names.size())) return names[static_cast<size_t>(i)];
    // Out-of-range values print as their number, as an enumeration's name does.
    static thread_local std::string number;
    // The returned view points into this buffer, which therefore has to outlive the call.
    number = std::to_string(i);
    return number;
}

std::optional<Language> LanguageFromName(std::string_view name) {
    // The match is exact, including case; the number text given for an out-of-range value is not
    // turned back.
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<Language>(i);
    return std::nullopt;
}

}  // namespace Quillfern::Lang
