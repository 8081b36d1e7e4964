#pragma once
// General helpers: the unclamped linear remap, delayed actions as routines, planar squared
// distances, plural word forms, a clamp and a debug outline of a rectangle.
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace Quillfern::Tools {

class Helpers {
public:
    /// Maps `currFrom` from [minFrom, maxFrom] onto [minTo, maxTo] without clamping, in single
    /// precision: p = (currFrom − minFrom) × 100 ÷ (maxFrom − minFrom); p × (maxTo − minTo) ÷ 100 + minTo.
    static float ToAnotherSystemValue(float currFrom, float minFrom, float maxFrom, float minTo, float maxTo);
    /// A routine (not started) that waits `delay` seconds of game time, then runs `action`.
    static Gv::Routine ActionAfterDelay(float delay, std::function<void()> action);
    /// A routine (not started) that waits for the end of the frame, then runs `action`.
    static Gv::Routine ActionAfterEndFrame(std::function<void()> action);
    /// Squared distance over x and y.
    static float DistanceXY(Gv::Vector3 a, Gv::Vector3 b);
    /// Squared distance over x and z.
    static float DistanceXZ(Gv::Vector3 a, Gv::Vector3 b);
    /// The word form for `n` by the Russian plural rule: one, few, many.
    static std::string PluralForm(int n, const std::string& form1, const std::string& form2,
                                  const std::string& form3);
    /// `aMax` if the value is above it, else `aMin` if below that, else the value.
    template <typename T>
    static T Clamp(const T& aValue, const T& aMin, const T& aMax) {
        if (aMax < aValue) return aMax;
        if (aValue < aMin) return aMin;
        return aValue;
    }
    /// Draws the outline of `r` (at z 0) with debug lines: bottom, top, right, left.
    static void DrawRectangle(Gv::Rect r, Gv::Color c);
};

}  // namespace Quillfern::Tools
