/*
 * Converts between Unix seconds and calendar fields with integer day arithmetic, and reads the
 * system clock unless a fixed time is set. Both day helpers count years from 1 March, so the leap
 * day falls at the end of a year, and group them into 400-year eras of 146097 days.
 */
#include "engine/core/Clock.h"

#include <chrono>
#include <cmath>

namespace Gv {

namespace {
// Days from 1970-01-01 for a proleptic Gregorian date (Howard Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01, y is 1969, era 4 and doe 135080: 584388 + 135080 - 719468 gives day 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February close the March-based year, so their civil year is one higher.
    y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}
}  // namespace

double DateTime::ToUnixSeconds() const {
    int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    return static_cast<double>(days * 86400 + hour * 3600 + minute * 60 + second) + millisecond / 1000.0;
}

DateTime DateTime::FromUnixSeconds(double seconds) {
    double whole = std::floor(seconds);
    auto total = static_cast<int64_t>(whole);
    // Rounds down before 1970 too: -1 gives day -1 with 86399 seconds left, which is 23:59:59.
    int64_t days = total >= 0 ? total / 86400 : -((-total + 86399) / 86400);
    int64_t rem = total - days * 86400;
    DateTime t;
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rem / 3600);
    t.minute = static_cast<int>(rem % 3600 / 60);
    t.second = static_cast<int>(rem % 60);
    t.millisecond = static_cast<int>(std::lround((seconds - whole) * 1000.0));
    // A fraction of 0.9996 rounds to 1000; it is capped instead of carried into the seconds.
    if (t.millisecond >= 1000) t.millisecond = 999;
    return t;
}

double Clock::UnixNow() const {
    if (fixed) return *fixed;
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(now).count();
}

}  // namespace Gv
