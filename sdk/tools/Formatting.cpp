/*
 * Turns seconds into clock texts, reads Unix time, edits date-times and converts colours to and
 * from hexadecimal text. The methods are static and keep no state of their own; only the
 * timestamps depend on outside state, the engine bound in Host. Clock texts peel off whole hours,
 * then whole minutes, and pad what is left. Colour parsing first decodes the text into characters,
 * checks their count, then reads digit pairs at fixed positions.
 */
#include "sdk/tools/Formatting.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string_view>

#include "engine/core/Engine.h"
#include "sdk/tools/Host.h"

namespace Quillfern::Tools {

namespace {
// Pads to at least two digits and never cuts: 7 gives "07", 125 stays "125".
std::string Pad(long long v) {
    return v <= 9 ? "0" + std::to_string(v) : std::to_string(v);
}
}  // namespace

std::string TimeHelper::FormatTimeWithMinutes(float t) {
    // Subtracting the floored hours, not a truncated remainder, keeps the result from going
    // negative: -1 floors to hour -1 and becomes 3599, shown as "59:59".
    t = t - std::floor(t / 3600.0f) * 3600.0f;
    float m = std::floor(t / 60.0f);
    float s = std::floor(t - m * 60.0f);
    return Pad(static_cast<long long>(m)) + ":" + Pad(static_cast<long long>(s));
}

std::string TimeHelper::FormatTimeWithHours(float t) {
    float h = std::floor(t / 3600.0f);
    // For 3725 this removes one hour and leaves 125, hence 2 minutes and 5 seconds: "01:02:05".
    t = t - h * 3600.0f;
    float m = std::floor(t / 60.0f);
    float s = std::floor(t - m * 60.0f);
    return Pad(static_cast<long long>(h)) + ":" + Pad(static_cast<long long>(m)) + ":" +
           Pad(static_cast<long long>(s));
}

std::string TimeHelper::FormatTimeWithHours(double t) {
    return FormatTimeWithHours(static_cast<float>(t));
}

std::string TimeHelper::FormatMMSS(double t) {
    float hours = static_cast<float>(std::floor(t / 3600.0));
    t = t - static_cast<double>(hours * 3600.0f);
    double m = std::floor(t / 60.0);
    double s = std::floor(t - static_cast<double>(static_cast<float>(m) * 60.0f));
    return Pad(static_cast<long long>(m)) + ":" + Pad(static_cast<long long>(s));
}

double TimeHelper::GetUnixTimestamp() {
    // With no engine bound, a temporary clock answers, so timestamps don't require Host::Bind
    // first.
    if (Gv::Engine* e = Host::Get()) return e->GetClock().UnixNow();
    return Gv::Clock().UnixNow();
}

double TimeHelper::GetMillisecondsTimestamp() {
    return GetUnixTimestamp() * 1000.0;
}

Gv::DateTime DateTimeExt::ChangeTime(const Gv::DateTime& d, int hours, int minutes, int seconds,
                                     int milliseconds) {
    // Each part is checked before the copy is made; a second of 60 is refused too.
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59 ||
        milliseconds < 0 || milliseconds > 999)
        throw std::invalid_argument("time of day out of range");
    Gv::DateTime r = d;
    r.hour = hours;
    r.minute = minutes;
    r.second = seconds;
    r.millisecond = milliseconds;
    return r;
}

int64_t DateTimeExt::TotalSeconds(const Gv::DateTime& d) {
    // Whole seconds are converted first and the milliseconds judged apart. One and a half seconds
    // before 1970 is stored as second -2 plus 500 ms, so -2 is raised to -1.
    Gv::DateTime whole = d;
    whole.millisecond = 0;
    auto s = static_cast<int64_t>(whole.ToUnixSeconds());
    // Before 1970 the milliseconds bring the span towards zero.
    if (s < 0 && d.millisecond > 0) s += 1;
    return s;
}

std::string ColorUtility::ColorToRGB(Gv::Color32 c) {
    // Room for '#', six digits and the terminator.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c.r, c.g, c.b);
    return buf;
}

std::string ColorUtility::ColorToRGBA(Gv::Color32 c) {
    char buf[10];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", c.r, c.g, c.b, c.a);
    return buf;
}

// Unknown characters count as zero instead of failing, so a colour text with bad digits still
// yields a colour.
int ColorUtility::ConvertHexCharToInt(char32_t ch) {
    if (ch >= U'0' && ch <= U'9') return static_cast<int>(ch - U'0');
    if (ch >= U'A' && ch <= U'F') return static_cast<int>(ch - U'A') + 10;
    return 0;
}

namespace {
// The characters of UTF-8 text, so that lengths count characters, not bytes. A byte that does not
// start or continue a well-formed sequence is one character of its own (not a hexadecimal digit).
std::u32string Characters(std::string_view text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the sequence length; 0 marks a byte that can't start one,
        // such as a stray continuation byte.
        const size_t length = lead < 0x80           ? 1
                              : (lead >> 5) == 0x6  ? 2
                              : (lead >> 4) == 0xE  ? 3
                              : (lead >> 3) == 0x1E ? 4
                                                    : 0;
        // This length test keeps the loop below from reading past the end of a cut-off sequence.
        bool whole = length > 0 && i + length <= text.size();
        char32_t c = length == 1   ? lead
                     : length == 2 ? (lead & 0x1F)
                     : length == 3 ? (lead & 0x0F)
                                   : (lead & 0x07);
        for (size_t k = 1; whole && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next >> 6) != 0x2) whole = false;
            c = (c << 6) | (next & 0x3F);
        }
        out.push_back(whole ? c : U'\uFFFD');
        // After a bad sequence only the lead byte is consumed, so the next byte is examined
        // afresh: C3 41 gives U+FFFD, then 'A'.
        i += whole ? length : 1;
    }
    return out;
}

// Callers check the length first, because at + 1 must be a valid index. "3F" gives 16 * 3 + 15 =
// 63.
uint8_t Pair(const std::u32string& hex, size_t at) {
    return static_cast<uint8_t>(16 * ColorUtility::ConvertHexCharToInt(hex[at]) +
                                ColorUtility::ConvertHexCharToInt(hex[at + 1]));
}
}  // namespace

Gv::Color32 ColorUtility::RGBToColor(const std::string& text) {
    const std::u32string hex = Characters(text);
    // Exactly seven characters make indices 1 to 6 valid for the three pairs: "#FF8000" gives 255,
    // 128, 0.
    if (hex.size() != 7) return {0, 0, 0, 255};
    return {Pair(hex, 1), Pair(hex, 3), Pair(hex, 5), 255};
}

Gv::Color32 ColorUtility::RGBAToColor(const std::string& text) {
    const std::u32string hex = Characters(text);
    if (hex.size() != 9) return {0, 0, 0, 255};
    return {Pair(hex, 1), Pair(hex, 3), Pair(hex, 5), Pair(hex, 7)};
}

}  // namespace Quillfern::Tools
