// The window's frame schedule at 60 fps: lateness within a period is made up, a stall restarts it.
#include <gtest/gtest.h>

#include <chrono>

#include "app/FramePacing.h"

namespace Gv::Tests {
namespace {

using Clock = std::chrono::steady_clock;
using us = std::chrono::microseconds;

TEST(FramePacing, StartsFollowTheScheduleAndRestartAfterAStall) {
    const us period{16667};
    struct Case {
        const char* what;
        us previousStart, now, expected;  // from an arbitrary origin
    };
    const Case cases[] = {
        {"work done early: wait for the next slot", us{0}, us{9000}, us{16667}},
        {"woke late, done early: the next slot keeps to the schedule", us{16667}, us{25000}, us{33334}},
        {"a late frame: the next starts at once, on the schedule", us{0}, us{20000}, us{16667}},
        {"late by more than a period: the schedule restarts", us{0}, us{50000}, us{33333}},
    };
    const Clock::time_point origin{};
    for (const Case& c : cases)
        EXPECT_EQ(App::NextFrameStart(origin + c.previousStart, origin + c.now, period), origin + c.expected)
            << c.what;
}

TEST(FramePacing, WorkAndOvershootBelowAPeriodKeepTheRate) {
    // 600 frames of 15 ms work each followed by a wake 1.2 ms late still start 1/60 s apart on average.
    const us period{16667};
    Clock::time_point start{}, now{};
    for (int i = 0; i < 600; ++i) {
        now += us{15000};
        start = App::NextFrameStart(start, now, period);
        now = std::max(now, start) + us{1200};
    }
    EXPECT_NEAR(std::chrono::duration<double>(start.time_since_epoch()).count(), 600 / 60.0, 0.02);
}

}  // namespace
}  // namespace Gv::Tests
