#include "sdk/tools/CompositeFormat.h"

#include <cctype>
#include <cstdio>
#include <optional>

namespace Quillfern::Tools {

namespace {

std::string Digits(uint64_t magnitude) {
    return std::to_string(magnitude);
}

uint64_t Magnitude(int64_t n) {
    return n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
}

std::string Grouped(const std::string& digits) {
    std::string out;
    size_t lead = digits.size() % 3;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (i - lead) % 3 == 0 && i >= lead) out += ',';
        out += digits[i];
    }
    return out;
}

std::string PadLeft(std::string s, size_t width, char fill) {
    if (s.size() < width) s.insert(0, width - s.size(), fill);
    return s;
}

// A standard format: one letter and an optional precision of up to two digits.
std::optional<std::string> Standard(int64_t n, std::string_view f) {
    if (f.empty() || !std::isalpha(static_cast<unsigned char>(f[0])) || f.size() > 3) return std::nullopt;
    for (size_t i = 1; i < f.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(f[i]))) return std::nullopt;
    std::optional<int> precision;
    if (f.size() > 1) precision = std::stoi(std::string(f.substr(1)));
    std::string sign = n < 0 ? "-" : "";
    std::string digits = Digits(Magnitude(n));
    switch (f[0]) {
        case 'D':
        case 'd':
            return sign + PadLeft(digits, static_cast<size_t>(precision.value_or(0)), '0');
        case 'G':
        case 'g':
            return sign + digits;
        case 'N':
        case 'n':
        case 'F':
        case 'f': {
            bool grouped = f[0] == 'N' || f[0] == 'n';
            int decimals = precision.value_or(2);
            std::string out = sign + (grouped ? Grouped(digits) : digits);
            if (decimals > 0) out += "." + std::string(static_cast<size_t>(decimals), '0');
            return out;
        }
        case 'X':
        case 'x': {
            char buf[16];
            std::snprintf(buf, sizeof buf, f[0] == 'X' ? "%X" : "%x", static_cast<uint32_t>(n));
            return PadLeft(buf, static_cast<size_t>(precision.value_or(0)), '0');
        }
        default:
            throw std::invalid_argument("unknown number format \"" + std::string(f) + "\"");
    }
}

// A custom format of digit placeholders, group separators, a decimal point and literals.
std::string Custom(int64_t n, std::string_view f) {
    std::string prefix, suffix;
    size_t minInt = 0, minFrac = 0;
    bool grouped = false, seenDigit = false, inFraction = false, pendingComma = false;
    for (size_t i = 0; i < f.size(); ++i) {
        char c = f[i];
        std::string literal;
        if (c == '\\' && i + 1 < f.size()) {
            literal = f[++i];
        } else if (c == '\'' || c == '"') {
            size_t end = f.find(c, i + 1);
            if (end == std::string_view::npos) end = f.size();
            literal = std::string(f.substr(i + 1, end - i - 1));
            i = end;
        } else if (c == '0' || c == '#') {
            if (inFraction) {
                if (c == '0') minFrac = minFrac + 1;
            } else {
                if (pendingComma && seenDigit) grouped = true;
                pendingComma = false;
                if (c == '0' && minInt == 0)
                    minInt = 1;
                else if (minInt > 0)
                    ++minInt;
            }
            seenDigit = true;
            continue;
        } else if (c == ',' && !inFraction) {
            pendingComma = true;
            continue;
        } else if (c == '.' && !inFraction) {
            inFraction = true;
            continue;
        } else {
            literal = std::string(1, c);
        }
        (seenDigit ? suffix : prefix) += literal;
    }
    if (!seenDigit) return (n < 0 ? "-" : "") + prefix;
    std::string digits = Digits(Magnitude(n));
    if (digits == "0" && minInt == 0) digits.clear();
    digits = PadLeft(digits, minInt, '0');
    if (grouped) digits = Grouped(digits);
    if (minFrac > 0) digits += "." + std::string(minFrac, '0');
    return (n < 0 ? "-" : "") + prefix + digits + suffix;
}

// Walks `format`, handing each placeholder's alignment and number format to `item`.
template <typename Item>
std::string Expand(std::string_view format, Item item) {
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                out += '}';
                ++i;
                continue;
            }
            throw std::invalid_argument("unbalanced } in format \"" + std::string(format) + "\"");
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
        size_t end = format.find('}', i);
        if (end == std::string_view::npos)
            throw std::invalid_argument("unbalanced { in format \"" + std::string(format) + "\"");
        std::string_view body = format.substr(i + 1, end - i - 1);
        std::string_view spec;
        if (size_t colon = body.find(':'); colon != std::string_view::npos) {
            spec = body.substr(colon + 1);
            body = body.substr(0, colon);
        }
        int width = 0;
        if (size_t comma = body.find(','); comma != std::string_view::npos) {
            std::string w(body.substr(comma + 1));
            try {
                width = std::stoi(w);
            } catch (const std::exception&) {
                throw std::invalid_argument("bad alignment in format \"" + std::string(format) + "\"");
            }
            body = body.substr(0, comma);
        }
        while (!body.empty() && body.back() == ' ') body.remove_suffix(1);
        if (body != "0")
            throw std::invalid_argument("format \"" + std::string(format) +
                                        "\" names an argument other than {0}");
        std::string value = item(spec);
        auto pad = static_cast<size_t>(width < 0 ? -width : width);
        if (value.size() < pad) {
            if (width > 0)
                value.insert(0, pad - value.size(), ' ');
            else
                value.append(pad - value.size(), ' ');
        }
        out += value;
        i = end;
    }
    return out;
}

}  // namespace

std::string CompositeFormat::FormatNumber(int64_t number, std::string_view numberFormat) {
    if (numberFormat.empty()) return std::to_string(number);
    if (auto s = Standard(number, numberFormat)) return *s;
    return Custom(number, numberFormat);
}

std::string CompositeFormat::Format(std::string_view format, std::string_view text) {
    return Expand(format, [&](std::string_view) { return std::string(text); });
}

std::string CompositeFormat::Format(std::string_view format, int64_t number) {
    return Expand(format, [&](std::string_view spec) { return FormatNumber(number, spec); });
}

}  // namespace Quillfern::Tools
