/*
 * Routes a drag either to the base ScrollRect or to the ancestors' handlers. OnBeginDrag makes the
 * choice and stores it in routeToParent, which OnDrag and OnEndDrag then follow.
 */
#include "sdk/framework_ui/ScrollViewExt.h"

#include <cmath>

#include "engine/core/SceneObject.h"

namespace Quillfern::FrameworkUI {

using namespace Gv::UI;

void ScrollViewExt::OnInitializePotentialDrag(PointerEventData& e) {
    DoForParents<IInitializePotentialDragHandler>(
        [&e](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(e); });
    ScrollRect::OnInitializePotentialDrag(e);
}

void ScrollViewExt::OnBeginDrag(PointerEventData& e) {
    const float dx = std::fabs(e.delta.x);
    const float dy = std::fabs(e.delta.y);
    // With horizontal off, a delta of (8, -3) gives 8 > 3 and goes to the parents. Both
    // comparisons are strict, so an even diagonal such as (5, 5) stays here.
    if ((!horizontal && dx > dy) || (!vertical && dx < dy)) {
        routeToParent = true;
        DoForParents<IBeginDragHandler>([&e](IBeginDragHandler& h) { h.OnBeginDrag(e); });
    } else {
        routeToParent = false;
        ScrollRect::OnBeginDrag(e);
    }
}

void ScrollViewExt::OnDrag(PointerEventData& e) {
    if (routeToParent)
        DoForParents<IDragHandler>([&e](IDragHandler& h) { h.OnDrag(e); });
    else
        ScrollRect::OnDrag(e);
}

void ScrollViewExt::OnEndDrag(PointerEventData& e) {
    if (routeToParent)
        DoForParents<IEndDragHandler>([&e](IEndDragHandler& h) { h.OnEndDrag(e); });
    else
        ScrollRect::OnEndDrag(e);
    // Cleared after the end has been delivered, because the branch above still needs the choice.
    routeToParent = false;
}

}  // namespace Quillfern::FrameworkUI
