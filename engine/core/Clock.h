#pragma once
// Calendar and clock: the current UTC time as Unix seconds and broken-down date-times.
#include <cstdint>
#include <optional>

namespace Gv {

/// A calendar date and time of day (UTC unless said otherwise).
struct DateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
    bool operator==(const DateTime&) const = default;
    /// Unix time in seconds (the fraction from milliseconds).
    double ToUnixSeconds() const;
    static DateTime FromUnixSeconds(double seconds);
};

class Clock {
public:
    /// Current Unix time in seconds; a fixed value when one was set (tests).
    double UnixNow() const;
    DateTime UtcNow() const { return DateTime::FromUnixSeconds(UnixNow()); }
    void SetFixed(double unixSeconds) { fixed = unixSeconds; }
    void Advance(double seconds) {
        if (fixed) *fixed += seconds;
    }
    void ClearFixed() { fixed.reset(); }

private:
    std::optional<double> fixed;
};

}  // namespace Gv
