#pragma once
// When the window's next frame starts, at a target frame rate without vsync.
#include <algorithm>
#include <chrono>

namespace Gv::App {

/// Frames start on a schedule one `period` apart, so time spent outside a frame's work (events,
/// waking late from the wait) comes out of the next wait instead of lengthening every frame. At
/// most one period of lateness is made up by shorter waits; after a longer stall the schedule
/// restarts from `now` less one period.
template <class TimePoint, class Duration>
TimePoint NextFrameStart(TimePoint previousStart, TimePoint now, Duration period) {
    return std::max<TimePoint>(previousStart + period, now - period);
}

}  // namespace Gv::App
