#pragma once
// Composite format texts with one argument, {0}: "x{0}", "{0,6}", "{0,-8:N0}", "{0:#,##0}". Braces
// are doubled to stand for themselves ("{{" and "}}"). An item is {0[,alignment][:format]}: a
// positive alignment pads on the left, a negative one on the right, up to MaxAlignment characters.
// A text argument ignores the number format (which must still be well formed); a whole number
// applies it. Number formats follow the invariant conventions ('.' decimals, ',' groups of three,
// currency sign "¤"):
// - standard: one letter and an optional precision of at most two digits: C (currency), D (at least
//   n digits), E (scientific, 6 decimals by default), F (fixed), G (plain, or scientific when the
//   precision is short of the digits), N (grouped), P (percent), R (round trip: the plain digits),
//   X / x (hexadecimal of the two's complement, 32 bits when the number fits);
// - custom: '0' (digit or zero), '#' (digit if any), '.' (the first is the decimal point), ','
//   (groups between placeholders; after the last one, a division by 1000 each), '%' and '‰' (times
//   100 and 1000, shown), E+0 / E-0 / e+0 / e-0 (scientific, the zeros the exponent's least digits),
//   '\' escapes, 'text' and "text" literals; up to three sections split by ';' (positive; negative;
//   zero), other characters copied. Numbers are rounded half away from zero.
// Anything else (an unknown standard letter, an unterminated quote, a lone '\', an argument other
// than 0, an unbalanced brace) throws std::invalid_argument naming the format and the position.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Quillfern::Tools {

class CompositeFormat {
public:
    /// The widest alignment understood.
    static constexpr int MaxAlignment = 1000;

    /// Throws std::invalid_argument unless `format` is a composite format understood here.
    static void Check(std::string_view format);
    /// `format` with every {0} replaced by `text` (aligned; number formats have no effect).
    static std::string Format(std::string_view format, std::string_view text);
    /// `format` with every {0} replaced by `number` written by its number format.
    static std::string Format(std::string_view format, int64_t number);
    /// `number` written by one number format ("N0", "#,0", "" for plain decimal).
    static std::string FormatNumber(int64_t number, std::string_view numberFormat);
};

}  // namespace Quillfern::Tools
