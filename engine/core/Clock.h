#pragma once
// Calendar and clock: the current UTC time as Unix seconds and broken-down date-times.
#include <cstdint>
#include <optional>

namespace Gv {

/// Which clock a date-time's reading belongs to.
enum class DateTimeKind { Unspecified, Utc, Local };

/// A calendar date and time of day, and the kind of its clock reading.
struct DateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;
    bool operator==(const DateTime&) const = default;
    /// Unix time in seconds (the fraction from milliseconds), reading the clock as UTC whatever the
    /// kind.
    double ToUnixSeconds() const;
    /// The reading of Unix time `seconds` (its kind unspecified).
    static DateTime FromUnixSeconds(double seconds);
};

class Clock {
public:
    /// Current Unix time in seconds; a fixed value when one was set (tests).
    double UnixNow() const;
    DateTime UtcNow() const {
        DateTime now = DateTime::FromUnixSeconds(UnixNow());
        now.kind = DateTimeKind::Utc;
        return now;
    }
    void SetFixed(double unixSeconds) { fixed = unixSeconds; }
    void Advance(double seconds) {
        if (fixed) *fixed += seconds;
    }
    void ClearFixed() { fixed.reset(); }

private:
    std::optional<double> fixed;
};

}  // namespace Gv
