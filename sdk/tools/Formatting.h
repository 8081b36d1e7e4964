#pragma once
// Clock-style texts and Unix timestamps, date-time helpers, and hexadecimal colour texts.
#include <cstdint>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Math.h"

namespace Quillfern::Tools {

class TimeHelper {
public:
    /// MM:SS of the seconds left after whole hours are dropped (single precision).
    static std::string FormatTimeWithMinutes(float currentTimer);
    /// HH:MM:SS (single precision; hours not limited to two digits).
    static std::string FormatTimeWithHours(float currentTimer);
    /// The double form narrows to single precision first.
    static std::string FormatTimeWithHours(double currentTimer);
    /// MM:SS of a double: divisions and sums in double, the floored products in single precision.
    static std::string FormatMMSS(double currentTime);
    /// Seconds since 1970-01-01 00:00 UTC, with fraction (the bound engine's clock when there is one).
    static double GetUnixTimestamp();
    /// The same in milliseconds.
    static double GetMillisecondsTimestamp();
};

class DateTimeExt {
public:
    /// The same date with the given time of day; throws std::invalid_argument when out of range.
    static Gv::DateTime ChangeTime(const Gv::DateTime& dateTime, int hours, int minutes, int seconds,
                                   int milliseconds);
    /// Seconds from 1970-01-01 00:00:00 to `dateTime`, truncated toward zero.
    static int64_t TotalSeconds(const Gv::DateTime& dateTime);
};

class ColorUtility {
public:
    /// "#RRGGBB", upper-case hexadecimal.
    static std::string ColorToRGB(Gv::Color32 color);
    /// "#RRGGBBAA".
    static std::string ColorToRGBA(Gv::Color32 color);
    /// From 7 characters "#RRGGBB" (the first is not examined), alpha 255; otherwise opaque black.
    /// Lengths count the characters of the UTF-8 text, not its bytes.
    static Gv::Color32 RGBToColor(const std::string& hex);
    /// From 9 characters "#RRGGBBAA"; otherwise opaque black.
    static Gv::Color32 RGBAToColor(const std::string& hex);
    /// '0'..'9' give 0..9, 'A'..'F' give 10..15, anything else (lower case included) 0.
    static int ConvertHexCharToInt(char32_t ch);
};

}  // namespace Quillfern::Tools
