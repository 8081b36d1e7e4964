/*
 * Replaces the {0} items of a format text with a text or a whole number. Expand walks the text,
 * has ParseNumberFormat turn an item's ':' part into a StandardFormat or a CustomFormat, lets a
 * callback produce the characters and pads them. Check and both Format overloads share that walk
 * and differ just in the callback, so they refuse the same texts. Numbers are handled as a sign
 * and a Decimal, a string of digits with a movable point, so scaling and rounding involve no
 * floating point. Malformed input leaves through Refuse as an exception.
 */
#include "sdk/tools/CompositeFormat.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <variant>
#include <vector>

namespace Quillfern::Tools {

namespace {

// `at` is a zero-based byte offset into `format`; the message counts from one. Since this does not
// return, callers go on as if their check had passed.
[[noreturn]] void Refuse(std::string_view format, std::string_view what, size_t at) {
    throw std::invalid_argument("format \"" + std::string(format) + "\": " + std::string(what) +
                                " at character " + std::to_string(at + 1));
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The characters of UTF-8 text (alignment counts characters, not bytes).
size_t Characters(std::string_view text) {
    size_t n = 0;
    // Bytes of the form 10xxxxxx continue a character and are not counted: "¤5" has three bytes
    // but gives 2.
    for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// Negates in unsigned arithmetic, where wrapping is defined: -n would overflow for INT64_MIN,
// while this gives 9223372036854775808.
uint64_t Magnitude(int64_t n) {
    return n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
}

// A non-negative decimal number: `digits` (most significant first, empty for zero, no trailing
// zeros needed) with the decimal point `point` digits from their left: "125", 1 is 1.25.
struct Decimal {
    std::string digits;
    // May lie outside the digits: with "5", point 3 is 500 and point -1 is 0.05.
    int point = 0;

    explicit Decimal(uint64_t magnitude) {
        if (magnitude == 0) return;
        digits = std::to_string(magnitude);
        // Must be taken before the trailing zeros go, as it counts them: 1200 has point 4 and then
        // shrinks to "12".
        point = static_cast<int>(digits.size());
        while (!digits.empty() && digits.back() == '0') digits.pop_back();
    }
    bool IsZero() const { return digits.empty(); }
    // Moves the point alone, so the digits stay exact. Zero keeps its point at 0; otherwise Whole
    // would pad it and 0 as a percentage would start with 00.
    void Scale(int powerOfTen) {
        if (!IsZero()) point += powerOfTen;
    }
    // Keeps the first `keep` digits, rounding half away from zero.
    void KeepDigits(int keep) {
        if (keep >= static_cast<int>(digits.size())) return;
        // The value is less than a tenth of the last place kept, so it becomes zero: 0.04 to 0
        // decimals has keep -1.
        if (keep < 0) {
            digits.clear();
            return;
        }
        // The first dropped digit decides. With keep 0 that is the leading digit: 0.5 to 0
        // decimals ends in the insert below as "1" with point 1.
        const bool up = digits[static_cast<size_t>(keep)] >= '5';
        digits.resize(static_cast<size_t>(keep));
        if (up) {
            // Carries through nines: 1996 kept to 3 digits goes from "199" to "200", stored as "2"
            // with point 4.
            int i = keep - 1;
            for (; i >= 0 && digits[static_cast<size_t>(i)] == '9'; --i) digits[static_cast<size_t>(i)] = '0';
            if (i >= 0) {
                ++digits[static_cast<size_t>(i)];
            } else {
                // The carry ran off the left end, so the number gains a digit: 999 kept to 2
                // digits becomes "100" with point 4, that is 1000.
                digits.insert(digits.begin(), '1');
                ++point;
            }
        }
        while (!digits.empty() && digits.back() == '0') digits.pop_back();
    }
    // Converts decimals to a count of digits from the left: 12.345 to 1 decimal keeps 2 + 1 = 3.
    void RoundToDecimals(int decimals) { KeepDigits(point + decimals); }
    // The digits before the point ("" when below 1).
    std::string Whole() const {
        if (point <= 0) return "";
        // Trailing zeros are not stored, so the digits may end before the point; the append
        // restores them: "125" with point 5 gives 12500.
        std::string w = digits.substr(0, std::min(digits.size(), static_cast<size_t>(point)));
        w.append(static_cast<size_t>(point) - w.size(), '0');
        return w;
    }
    // The digits after the point, without trailing zeros.
    std::string Fraction() const {
        if (static_cast<int>(digits.size()) <= point) return "";
        // A negative point stands for zeros between the point and the first digit: "5" with point
        // -2 gives 005.
        std::string f(point < 0 ? static_cast<size_t>(-point) : 0, '0');
        return f + digits.substr(point > 0 ? static_cast<size_t>(point) : 0);
    }
};

std::string Grouped(const std::string& whole) {
    std::string out;
    for (size_t i = 0; i < whole.size(); ++i) {
        out += whole[i];
        // Digits still to come. A comma follows when they form whole groups of three: 1234567 has
        // 6 left after the 1 and 3 after the 4.
        const size_t right = whole.size() - 1 - i;
        if (right > 0 && right % 3 == 0) out += ',';
    }
    return out;
}

// Does no rounding: `decimals` must be at least the fraction's length, or the subtraction below
// would wrap. The callers pass whole numbers, at most multiplied by 100, so the fraction is empty
// and the decimals are filled with zeros.
std::string WithDecimals(const Decimal& d, int decimals, bool grouped) {
    std::string whole = d.Whole();
    if (whole.empty()) whole = "0";
    std::string out = grouped ? Grouped(whole) : whole;
    if (decimals > 0) {
        std::string f = d.Fraction();
        f.append(static_cast<size_t>(decimals) - f.size(), '0');
        out += "." + f;
    }
    return out;
}

// d.ddd, the exponent sign always shown and at least `exponentDigits` digits; `decimals` fixed, or
// all significant ones when negative.
std::string Scientific(Decimal d, int decimals, char e, int exponentDigits) {
    // 12345 with 2 decimals has point 5, hence exponent 4; with the point moved to 1 it rounds to
    // 1.23 and gives 1.23E+004 for 3 exponent digits. Zero keeps exponent 0.
    int exponent = 0;
    if (!d.IsZero()) {
        exponent = d.point - 1;
        d.point = 1;
        if (decimals >= 0) d.RoundToDecimals(decimals);
        if (d.point > 1) {  // rounded up to the next power of ten
            // 9999 with 2 decimals gets here: 9.999 rounds to 10, so exponent 3 becomes 4 and the
            // result reads 1.00.
            ++exponent;
            d.point = 1;
        }
    }
    std::string out = d.Whole().empty() ? "0" : d.Whole();
    std::string f = d.Fraction();
    if (decimals > 0) f.append(static_cast<size_t>(decimals) - f.size(), '0');
    if (!f.empty()) out += "." + f;
    std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
    if (static_cast<int>(digits.size()) < exponentDigits)
        digits.insert(0, static_cast<size_t>(exponentDigits) - digits.size(), '0');
    return out + e + (exponent < 0 ? '-' : '+') + digits;
}

std::string Hexadecimal(int64_t n, bool upper, int precision) {
    char buf[24];
    const char* pattern = upper ? "%llX" : "%llx";
    // Narrowing to 32 bits makes -1 print eight f digits instead of sixteen. Numbers outside the
    // int32_t range keep all 64 bits, at most 16 characters in `buf`.
    const auto bits = n >= INT32_MIN && n <= INT32_MAX
                          ? static_cast<unsigned long long>(static_cast<uint32_t>(n))
                          : static_cast<unsigned long long>(n);
    std::snprintf(buf, sizeof buf, pattern, bits);
    std::string out = buf;
    if (static_cast<int>(out.size()) < precision)
        out.insert(0, static_cast<size_t>(precision) - out.size(), '0');
    return out;
}

// --- standard formats: one letter and an optional precision ---

struct StandardFormat {
    char letter;
    // Empty when no digits follow the letter; the default then depends on the letter, so "N"
    // writes 5 as 5.00 and "N0" as 5.
    std::optional<int> precision;

    // Most cases format the magnitude and put the sign in front afterwards, so padding and
    // grouping do not see it. Currency uses parentheses for negative amounts; R and the
    // hexadecimal case work from `n` itself.
    std::string Apply(int64_t n) const {
        const bool negative = n < 0;
        const Decimal d(Magnitude(n));
        const std::string sign = negative ? "-" : "";
        switch (letter) {
            case 'C':
            case 'c': {
                std::string amount = "\u00A4" + WithDecimals(d, precision.value_or(2), true);
                return negative ? "(" + amount + ")" : amount;
            }
            case 'D':
            case 'd': {
                std::string whole = d.Whole().empty() ? "0" : d.Whole();
                // The minus sign is not counted: -5 with D3 gives -005.
                const auto least = static_cast<size_t>(precision.value_or(0));
                if (whole.size() < least) whole.insert(0, least - whole.size(), '0');
                return sign + whole;
            }
            case 'E':
            case 'e':
                return sign + Scientific(d, precision.value_or(6), letter, 3);
            case 'F':
            case 'f':
                return sign + WithDecimals(d, precision.value_or(2), false);
            case 'G':
            case 'g': {
                const int significant = precision.value_or(0);
                Decimal r = d;
                if (significant > 0) r.KeepDigits(significant);
                // Taken after rounding, which can add a digit: 99 with G1 becomes "1" with point
                // 3, so exponent 2 is not below 1 and the result is 1E+02. 12345 with G5 has
                // exponent 4 and stays plain.
                const int exponent = r.point - 1;
                if (significant == 0 || r.IsZero() || exponent < significant)
                    return sign + WithDecimals(r, static_cast<int>(r.Fraction().size()), false);
                return sign + Scientific(r, -1, letter == 'G' ? 'E' : 'e', 2);
            }
            case 'N':
            case 'n':
                return sign + WithDecimals(d, precision.value_or(2), true);
            case 'P':
            case 'p': {
                Decimal percent = d;
                percent.Scale(2);
                return sign + WithDecimals(percent, precision.value_or(2), true) + " %";
            }
            case 'R':
            case 'r':
                return std::to_string(n);
            default:  // 'X', 'x'
                // ParseNumberFormat lets no other letter through, so the default case needs no
                // check of its own.
                return Hexadecimal(n, letter == 'X', precision.value_or(0));
        }
    }
};

// --- custom formats ---

struct Token {
    enum Kind { Zero, Hash, Point, Comma, Percent, Permille, Exponent, Literal } kind;
    std::string text;         // a literal's characters
    char e = 'E';             // an exponent's letter
    bool alwaysSign = false;  // E+ rather than E- or E
    int exponentDigits = 1;   // the least digits of an exponent
};

struct Section {
    std::vector<Token> tokens;
    // Placeholder counts on both sides of the point; the `least` ones are places shown even
    // without a digit. "#0#.0#" gives 3, 2, 2 and 1.
    int wholePlaces = 0, leastWhole = 0, fractionPlaces = 0, leastFraction = 0;
    int scale = 0;  // the power of ten the number is multiplied by
    // `hasPlaces` is also set by a point alone; Apply uses it to recognise a section made of fixed
    // text.
    bool grouped = false, scientific = false, hasPlaces = false;
};

// Splits the custom format into sections and their tokens; `offset` is where `f` starts in `all`.
std::vector<Section> ParseCustom(std::string_view f, std::string_view all, size_t offset) {
    // Works in two passes: the first cuts the text into tokens, the second counts places, since
    // the meaning of a comma depends on what follows it.
    std::vector<Section> sections(1);
    for (size_t i = 0; i < f.size(); ++i) {
        const char c = f[i];
        std::vector<Token>& tokens = sections.back().tokens;
        auto literal = [&](std::string text) {
            // Joins neighbouring literals. The bytes of a multi-byte character arrive one at a
            // time from the default case and are put together again here.
            if (!tokens.empty() && tokens.back().kind == Token::Literal)
                tokens.back().text += text;
            else
                tokens.push_back({Token::Literal, std::move(text)});
        };
        switch (c) {
            case ';':
                // A ';' inside quotes or after a backslash does not get here, since those cases
                // consume it.
                if (sections.size() == 3) Refuse(all, "more than three sections", offset + i);
                sections.emplace_back();
                break;
            case '0':
                tokens.push_back({Token::Zero});
                break;
            case '#':
                tokens.push_back({Token::Hash});
                break;
            case '.':
                tokens.push_back({Token::Point});
                break;
            case ',':
                tokens.push_back({Token::Comma});
                break;
            case '%':
                tokens.push_back({Token::Percent});
                break;
            case '\\': {
                if (i + 1 == f.size()) Refuse(all, "'\\' escapes nothing", offset + i);
                size_t length = 1;  // the whole UTF-8 character
                while (i + 1 + length < f.size() &&
                       (static_cast<unsigned char>(f[i + 1 + length]) & 0xC0) == 0x80)
                    ++length;
                literal(std::string(f.substr(i + 1, length)));
                // Leaves `i` on the last byte consumed, because the loop's increment moves past
                // it; the quote and exponent cases do the same.
                i += length;
                break;
            }
            case '\'':
            case '"': {
                const size_t end = f.find(c, i + 1);
                if (end == std::string_view::npos) Refuse(all, std::string("unterminated ") + c, offset + i);
                // Empty quotes still add a token, so a section holding just '' counts as present
                // in Apply and shows nothing, unlike a section without characters.
                literal(std::string(f.substr(i + 1, end - i - 1)));
                i = end;
                break;
            }
            case 'E':
            case 'e': {
                size_t j = i + 1;
                const bool sign = j < f.size() && (f[j] == '+' || f[j] == '-');
                if (sign) ++j;
                size_t zeros = 0;
                while (j + zeros < f.size() && f[j + zeros] == '0') ++zeros;
                // Without a zero the letter, and a sign after it, are ordinary text, as in "0
                // Eggs".
                if (zeros == 0) {
                    literal(std::string(f.substr(i, j - i)));
                    i = j - 1;
                    break;
                }
                Token t{Token::Exponent};
                t.e = c;
                t.alwaysSign = sign && f[i + 1] == '+';
                t.exponentDigits = static_cast<int>(zeros);
                tokens.push_back(t);
                i = j + zeros - 1;
                break;
            }
            default:
                if (f.substr(i, 3) == "\u2030") {
                    tokens.push_back({Token::Permille});
                    i += 2;
                } else {
                    literal(std::string(1, c));
                }
        }
    }
    for (Section& s : sections) {
        bool inFraction = false, commaRun = false;
        int firstZero = -1, trailingCommas = 0;
        for (const Token& t : s.tokens) {
            switch (t.kind) {
                case Token::Zero:
                case Token::Hash:
                    s.hasPlaces = true;
                    if (inFraction) {
                        ++s.fractionPlaces;
                        // The last '0' decides: "0.#0" needs 2 decimals.
                        if (t.kind == Token::Zero) s.leastFraction = s.fractionPlaces;
                    } else {
                        if (t.kind == Token::Zero && firstZero < 0) firstZero = s.wholePlaces;
                        // A comma groups when whole placeholders stand on both sides: in "#,##0"
                        // the second '#' sets this and clears the comma count, so nothing is
                        // divided.
                        if (commaRun && s.wholePlaces > 0) s.grouped = true;
                        ++s.wholePlaces;
                        trailingCommas = 0;
                    }
                    commaRun = false;
                    break;
                case Token::Point:
                    inFraction = true;
                    s.hasPlaces = true;
                    break;
                case Token::Comma:
                    if (!inFraction && s.wholePlaces > 0) {
                        commaRun = true;
                        // Provisional, as a later whole placeholder resets it. In "0,," it stays 2
                        // and makes the scale -6, so 7400000 shows as 7.
                        ++trailingCommas;
                    }
                    break;
                case Token::Percent:
                    s.scale += 2;
                    break;
                case Token::Permille:
                    s.scale += 3;
                    break;
                case Token::Exponent:
                    s.scientific = true;
                    break;
                case Token::Literal:
                    break;
            }
            if (t.kind == Token::Point) inFraction = true;
        }
        // Commas after the last whole placeholder divide by a thousand each.
        s.scale -= 3 * trailingCommas;
        s.leastWhole = firstZero < 0 ? 0 : s.wholePlaces - firstZero;
    }
    return sections;
}

struct CustomFormat {
    std::vector<Section> sections;

    // The number as the section shows it, rounded, and the exponent when scientific.
    static Decimal Value(const Section& s, uint64_t magnitude, int& exponent) {
        Decimal d(magnitude);
        // Scaling comes before rounding, so digits moved behind the point still count: 1500 with
        // "0," becomes 1.5 and then 2.
        d.Scale(s.scale);
        exponent = 0;
        if (s.scientific && !d.IsZero()) {
            // Fills the whole places with significant digits: 12345 with "00.0E+0" has point 5 and
            // 2 places, so exponent 3 and the value 12.3.
            exponent = d.point - s.wholePlaces;
            d.point = s.wholePlaces;
            d.RoundToDecimals(s.fractionPlaces);
            if (d.point > s.wholePlaces) {  // rounded up to the next power of ten
                // With "00.0E+0", 9996 is 99.96 with exponent 2; it rounds to 100 and is shown as
                // 10.0 with exponent 3.
                ++exponent;
                --d.point;
            }
        } else {
            d.RoundToDecimals(s.fractionPlaces);
        }
        return d;
    }

    // Walks the tokens and deals out the digits so that the last whole placeholder gets the units.
    // `d` must already be rounded to the section's places, or digits beyond the last placeholder
    // would be dropped unrounded.
    static std::string Render(const Section& s, const Decimal& d, int exponent) {
        std::string whole = d.Whole();
        if (static_cast<int>(whole.size()) < s.leastWhole)
            whole.insert(0, static_cast<size_t>(s.leastWhole) - whole.size(), '0');
        const std::string fraction = d.Fraction();
        // Optional places show as far as there are digits: "0.0##" writes 1.5 as 1.5 and 1 as 1.0.
        const int shownFraction = std::max(s.leastFraction, static_cast<int>(fraction.size()));
        const auto length = static_cast<int>(whole.size());

        std::string out;
        auto wholeDigit = [&](int index) {  // index into `whole`, with its group separator
            out += whole[static_cast<size_t>(index)];
            const int right = length - 1 - index;
            if (s.grouped && right > 0 && right % 3 == 0) out += ',';
        };
        int place = 0, fractionPlace = 0;
        bool inFraction = false, pointShown = false;
        for (const Token& t : s.tokens) {
            switch (t.kind) {
                case Token::Zero:
                case Token::Hash:
                    if (inFraction) {
                        if (fractionPlace < shownFraction)
                            out += fractionPlace < static_cast<int>(fraction.size())
                                       ? fraction[static_cast<size_t>(fractionPlace)]
                                       : '0';
                        ++fractionPlace;
                        break;
                    }
                    // With "00-00", 12345 has one digit too many: the first placeholder writes 1
                    // and 2, and the result is 123-45.
                    if (place == 0)  // the first placeholder takes the digits no placeholder has
                        for (int i = 0; i < length - s.wholePlaces; ++i) wholeDigit(i);
                    // `right` is the number of whole placeholders still to come. One that stands
                    // left of the first digit writes nothing: "#/##" shows 5 as /5. A required '0'
                    // has its digit from the padding above.
                    if (const int right = s.wholePlaces - 1 - place; right < length)
                        wholeDigit(length - 1 - right);
                    ++place;
                    break;
                case Token::Point:
                    if (pointShown) break;
                    if (s.wholePlaces == 0)  // no whole placeholder: the digits stand before the point
                        for (int i = 0; i < length; ++i) wholeDigit(i);
                    inFraction = pointShown = true;
                    // Without decimals to show the point goes too: "0.##" writes 5 as 5.
                    if (shownFraction > 0) out += '.';
                    break;
                case Token::Comma:
                    break;
                case Token::Percent:
                    out += '%';
                    break;
                case Token::Permille:
                    out += "\u2030";
                    break;
                case Token::Exponent: {
                    out += t.e;
                    // A minus shows with or without a sign in the format, a plus needs "E+": 5
                    // with "00E0" fills two places and gives 50E-1.
                    if (exponent < 0)
                        out += '-';
                    else if (t.alwaysSign)
                        out += '+';
                    std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
                    if (static_cast<int>(digits.size()) < t.exponentDigits)
                        digits.insert(0, static_cast<size_t>(t.exponentDigits) - digits.size(), '0');
                    out += digits;
                    break;
                }
                case Token::Literal:
                    out += t.text;
                    break;
            }
        }
        return out;
    }

    std::string Apply(int64_t n) const {
        const Section& positive = sections[0];
        // An empty second or third section counts as absent: "0;;nil" shows -5 through the first
        // section and 0 as nil.
        const Section* negative = sections.size() > 1 && !sections[1].tokens.empty() ? &sections[1] : nullptr;
        const Section* zero = sections.size() > 2 && !sections[2].tokens.empty() ? &sections[2] : nullptr;
        const Section* chosen = n > 0   ? &positive
                                : n < 0 ? (negative ? negative : &positive)
                                        : (zero ? zero : &positive);
        int exponent = 0;
        Decimal d = Value(*chosen, Magnitude(n), exponent);
        // Tests the rounded value: with "0,;;nil", 400 becomes 0.4, then 0, and shows nil. The
        // value is computed again because the zero section has its own places and scale.
        if (d.IsZero() && zero && chosen != zero) {  // rounds to zero: shown by the zero section
            chosen = zero;
            d = Value(*zero, 0, exponent);
        }
        // Only the first section, used for a negative number, adds the sign, and only to a number
        // that does not round to zero.
        const bool sign = n < 0 && chosen == &positive && !(d.IsZero() && positive.hasPlaces);
        // -400 with "0," shows 0 without a sign, while fixed text keeps it: -5 with "abc" gives
        // -abc.
        return (sign ? "-" : "") + Render(*chosen, d, exponent);
    }
};

using NumberFormat = std::variant<std::monostate, StandardFormat, CustomFormat>;

// Parses one number format; `offset` is where it starts in `all` (for errors).
NumberFormat ParseNumberFormat(std::string_view f, std::string_view all, size_t offset) {
    if (f.empty()) return std::monostate{};
    // One letter followed by nothing but digits is standard, the rest custom: "E0" is the standard
    // E with precision 0, "0E0" a custom format.
    bool standard = IsLetter(f[0]);
    for (size_t i = 1; standard && i < f.size(); ++i) standard = IsDigit(f[i]);
    if (!standard) return CustomFormat{ParseCustom(f, all, offset)};
    // At most two digits follow the letter, which also keeps std::stoi below in range.
    if (f.size() > 3) Refuse(all, "a precision above 99", offset + 1);
    const char letter = f[0];
    if (std::string_view("CcDdEeFfGgNnPpRrXx").find(letter) == std::string_view::npos)
        Refuse(all, std::string("unknown standard number format '") + letter + "'", offset);
    std::optional<int> precision;
    if (f.size() > 1) precision = std::stoi(std::string(f.substr(1)));
    return StandardFormat{letter, precision};
}

std::string Apply(const NumberFormat& f, int64_t n) {
    if (const auto* s = std::get_if<StandardFormat>(&f)) return s->Apply(n);
    if (const auto* c = std::get_if<CustomFormat>(&f)) return c->Apply(n);
    return std::to_string(n);
}

// Walks `format`, handing each item's parsed number format to `value` and aligning the result.
template <typename Value>
std::string Expand(std::string_view format, Value value) {
    // Text outside items is copied byte by byte. `value` runs once per item, after the item has
    // been checked up to its '}'.
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                out += '}';
                ++i;
                continue;
            }
            Refuse(format, "unbalanced '}'", i);
        }
        if (c != '{') {
            out += c;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        const size_t open = i;
        size_t j = i + 1;
        auto spaces = [&] {
            while (j < format.size() && format[j] == ' ') ++j;
        };
        spaces();
        const size_t indexAt = j;
        while (j < format.size() && IsDigit(format[j])) ++j;
        if (j == indexAt) Refuse(format, "a format item without an argument number", open);
        // Any run of zeros means argument 0, so "{00}" is accepted.
        if (format.substr(indexAt, j - indexAt).find_first_not_of('0') != std::string_view::npos)
            Refuse(format, "an argument other than {0}", indexAt);
        spaces();
        int width = 0;
        if (j < format.size() && format[j] == ',') {
            ++j;
            spaces();
            const bool left = j < format.size() && format[j] == '-';
            if (left) ++j;
            // Reads at most five digits, so `width` stays below 100000 and cannot overflow; a
            // sixth digit is refused below.
            const size_t widthAt = j;
            while (j < format.size() && IsDigit(format[j]) && j - widthAt < 5)
                width = width * 10 + (format[j++] - '0');
            if (j == widthAt) Refuse(format, "an alignment without a number", widthAt);
            if (width > CompositeFormat::MaxAlignment || (j < format.size() && IsDigit(format[j])))
                Refuse(format, "an alignment wider than " + std::to_string(CompositeFormat::MaxAlignment),
                       widthAt);
            if (left) width = -width;
            spaces();
        }
        NumberFormat numberFormat;
        if (j < format.size() && format[j] == ':') {
            const size_t specAt = j + 1;
            // The first brace ends the number format, even inside quotes, so it cannot contain a
            // literal brace.
            const size_t end = format.find_first_of("{}", specAt);
            if (end == std::string_view::npos) Refuse(format, "unbalanced '{'", open);
            if (format[end] == '{') Refuse(format, "'{' inside a format item", end);
            numberFormat = ParseNumberFormat(format.substr(specAt, end - specAt), format, specAt);
            j = end;
        }
        // Must come before format[j] is read below: an item such as "{0" ends with `j` past the
        // text.
        if (j >= format.size()) Refuse(format, "unbalanced '{'", open);
        if (format[j] != '}') Refuse(format, "an unexpected character in a format item", j);
        std::string item = value(numberFormat);
        // The width is a minimum: "{0,6}" puts 4 spaces before 42, and longer items are not cut.
        const auto pad = static_cast<size_t>(width < 0 ? -width : width);
        if (const size_t shown = Characters(item); shown < pad) {
            if (width > 0)
                item.insert(0, pad - shown, ' ');
            else
                item.append(pad - shown, ' ');
        }
        out += item;
        // Continues after the closing brace. The inserted text is not scanned, so braces in it
        // stay as they are.
        i = j;
    }
    return out;
}

}  // namespace

// Runs the same walk with empty items and drops the result; what matters is whether it throws.
void CompositeFormat::Check(std::string_view format) {
    Expand(format, [](const NumberFormat&) { return std::string(); });
}

std::string CompositeFormat::FormatNumber(int64_t number, std::string_view numberFormat) {
    return Apply(ParseNumberFormat(numberFormat, numberFormat, 0), number);
}

// The number format is ignored only after Expand has parsed it, so a malformed one throws here
// too.
std::string CompositeFormat::Format(std::string_view format, std::string_view text) {
    return Expand(format, [&](const NumberFormat&) { return std::string(text); });
}

std::string CompositeFormat::Format(std::string_view format, int64_t number) {
    return Expand(format, [&](const NumberFormat& f) { return Apply(f, number); });
}

}  // namespace Quillfern::Tools
