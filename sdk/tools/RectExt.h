#pragma once
// Rectangle helpers that accept negative sizes.
#include "engine/core/Math.h"

namespace Quillfern::Tools {

class RectExt {
public:
    /// Whether the interiors overlap (touching edges or corners do not), after FlipNegative of both.
    static bool Intersect(Gv::Rect a, Gv::Rect b);
    /// Makes a negative width or height positive, moving x or y so the same area is covered.
    static void FlipNegative(Gv::Rect& r);
};

}  // namespace Quillfern::Tools
