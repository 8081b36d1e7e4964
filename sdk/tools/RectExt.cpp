/*
 * Normalises rectangles so that the overlap test can rely on min being no greater than max.
 */
#include "sdk/tools/RectExt.h"

namespace Quillfern::Tools {

void RectExt::FlipNegative(Gv::Rect& r) {
    if (r.width < 0) {
        // The origin moves before the sign changes: x 10, width -4 becomes x 6, width 4.
        r.x += r.width;
        r.width = -r.width;
    }
    if (r.height < 0) {
        r.y += r.height;
        r.height = -r.height;
    }
}

bool RectExt::Intersect(Gv::Rect a, Gv::Rect b) {
    FlipNegative(a);
    FlipNegative(b);
    return a.xMax() > b.xMin() && a.xMin() < b.xMax() && a.yMin() < b.yMax() && a.yMax() > b.yMin();
}

}  // namespace Quillfern::Tools
