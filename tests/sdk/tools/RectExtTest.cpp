/*
 * Checks overlap and normalisation of rectangles whose width or height may be negative. A negative
 * size extends from the origin towards lower coordinates, and touching borders do not count as
 * overlap.
 */
#include <gtest/gtest.h>

#include "sdk/tools/RectExt.h"

namespace Quillfern::Tools {
namespace {

TEST(RectExt, IntersectIsStrictAndAcceptsNegativeSizes) {
    using Gv::Rect;
    struct Case {
        Rect a, b;
        bool expected;
    };
    // Overlap needs each rectangle to start strictly before the other ends on both axes. For x
    // spans 0..1 and 0.5..1.5, 0 < 1.5 and 0.5 < 1 hold; for 0..1 and 1..2, 1 < 1 fails.
    const Case cases[] = {
        {{0, 0, 1, 1}, {1, 0, 1, 1}, false},  // shared edge
        {{0, 0, 1, 1}, {1, 1, 1, 1}, false},  // shared corner
        {{0, 0, 1, 1}, {0.5f, 0.5f, 1, 1}, true},
        {{0, 0, 1, 1}, {0, 1, 1, 1}, false},        // shared top edge
        {{0, 0, 4, 4}, {1, 1, 1, 1}, true},         // inside
        {{2, 0, -2, 1}, {1.5f, 0.5f, 1, 1}, true},  // as (0, 0, 2, 1)
        {{2, 0, -2, 1}, {2, 0, 1, 1}, false},
        {{0, 1, 1, -1}, {0.5f, -0.5f, 1, 1}, true},   // as (0, 0, 1, 1)
        {{0, 0, 1, 1}, {3, 3, -1.5f, -1.5f}, false},  // as (1.5, 1.5, 1.5, 1.5)
        {{0, 0, 0, 0}, {-1, -1, 2, 2}, true},         // a point inside
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RectExt::Intersect(c.a, c.b), c.expected)
            << c.a.x << "," << c.a.y << " vs " << c.b.x << "," << c.b.y;
        // Swapping the arguments must not change the answer.
        EXPECT_EQ(RectExt::Intersect(c.b, c.a), c.expected);
    }
}

TEST(RectExt, FlipNegativeCoversTheSameArea) {
    Gv::Rect r(2, 3, -2, -1);
    RectExt::FlipNegative(r);
    // The origin moves by the negative size, which then turns positive: x = 2 - 2 = 0 and y = 3 -
    // 1 = 2.
    EXPECT_EQ(r, Gv::Rect(0, 2, 2, 1));
    Gv::Rect positive(1, 1, 2, 2);
    RectExt::FlipNegative(positive);
    EXPECT_EQ(positive, Gv::Rect(1, 1, 2, 2));
}

}  // namespace
}  // namespace Quillfern::Tools
