#pragma once
// Composite format texts with one argument, {0}: "x{0}", "{0,6}", "{0:N0}", "{0:#,##0}". Braces
// are doubled to stand for themselves ("{{" and "}}"). A text argument ignores a number format; an
// integer argument applies it. Number formats use '.' and ',' (the invariant conventions):
// - standard: D[n] (at least n digits), N[n] (grouped, n decimals, 2 by default), F[n] (n decimals,
//   2 by default), G (plain), X[n] / x[n] (hexadecimal of the 32-bit value);
// - custom: '0' (digit or zero), '#' (digit if any), ',' between placeholders (groups of three),
//   '.' (decimals), '\' escapes and quoted literals; other characters are copied.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Quillfern::Tools {

class CompositeFormat {
public:
    /// `format` with every {0} replaced by `text`; number formats have no effect. Throws
    /// std::invalid_argument for an unbalanced brace or an argument other than 0.
    static std::string Format(std::string_view format, std::string_view text);
    /// `format` with every {0} replaced by `number` written by its number format. Throws
    /// std::invalid_argument as above and for an unknown standard format letter.
    static std::string Format(std::string_view format, int64_t number);
    /// `number` written by one number format ("N0", "#,0", "" for plain decimal).
    static std::string FormatNumber(int64_t number, std::string_view numberFormat);
};

}  // namespace Quillfern::Tools
