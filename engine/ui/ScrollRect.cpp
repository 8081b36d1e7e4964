/*
 * Scrolls a content rectangle behind a view by changing its anchoredPosition. Drag events place
 * the content relative to where the drag began, and LateUpdate measures velocity during the drag,
 * then glides or springs the content afterwards. Both rely on Bounds, which expresses the content
 * in the view's space, and on Offset, which gives the correction back to the edges. Changes made
 * through SetContentPosition or SetNormalizedPosition notify onValueChanged.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace Gv::UI {

namespace {

// Resistance to dragging past an edge: the further out, the less the content follows, never
// more than the view's size.
float RubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0) return 0;
    float k = std::fabs(overStretch) * 0.55f / viewSize;
    return (1 - 1 / (k + 1)) * viewSize * (overStretch < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards `target` that settles in about `smoothTime` seconds.
float SpringTowards(float current, float target, float& speed, float smoothTime, float dt) {
    smoothTime = std::max(1e-4f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float gap = current - target;
    float pull = (speed + omega * gap) * dt;
    speed = (speed - omega * pull) * decay;
    float next = target + (gap + pull) * decay;
    if ((target - current > 0) == (next > target)) {  // overshot: stop on the target
        next = target;
        speed = 0;
    }
    return next;
}

float Axis(Vector2 v, int a) {
    return a == 0 ? v.x : v.y;
}
float& AxisRef(Vector2& v, int a) {
    return a == 0 ? v.x : v.y;
}

}  // namespace

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.Get()) return v;
    return Object().GetComponent<RectTransform>();
}

bool ScrollRect::Bounds(Rect& contentBounds, Rect& viewBounds) const {
    RectTransform* c = content.Get();
    RectTransform* v = View();
    if (!c || !v) return false;
    viewBounds = v->GetRect();
    Vector3 corners[4];
    // This call resolves the layout of the content and its ancestors, so it comes before the
    // view's matrix is read.
    c->GetWorldCorners(corners);
    Matrix4x4 toView = v->Object().WorldToLocalMatrix();
    // All four corners are measured because rotated content has its extremes at different corners.
    Vector2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (const Vector3& w : corners) {
        Vector3 p = toView.MultiplyPoint(w);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // Content smaller than the view behaves as if it filled it, grown about its pivot.
    Vector2 size = hi - lo;
    for (int a = 0; a < 2; ++a) {
        // For content 150 high in a view of 200 with pivot y 1, the extra 50 goes entirely below,
        // so short content hangs from the top.
        float extra = Axis(viewBounds.Size(), a) - Axis(size, a);
        if (extra > 0) {
            AxisRef(lo, a) -= extra * Axis(c->pivot, a);
            AxisRef(hi, a) += extra * (1 - Axis(c->pivot, a));
        }
    }
    contentBounds = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    return true;
}

// Returns what must be added after moving by `delta` so that no gap shows at an edge. Content from
// 20 to 370 in a view from 0 to 200 yields -20. Bounds makes content at least as large as the
// view, so both edges cannot show a gap at once.
Vector2 ScrollRect::Offset(Vector2 delta) const {
    Vector2 offset;
    Rect cb, vb;
    if (movementType == MovementType::Unrestricted || !Bounds(cb, vb)) return offset;
    const bool allowed[2] = {horizontal, vertical};
    for (int a = 0; a < 2; ++a) {
        if (!allowed[a]) continue;
        float lo = Axis(cb.Position(), a) + Axis(delta, a);
        float hi = lo + Axis(cb.Size(), a);
        float vlo = Axis(vb.Position(), a), vhi = vlo + Axis(vb.Size(), a);
        if (lo > vlo)
            AxisRef(offset, a) = vlo - lo;
        else if (hi < vhi)
            AxisRef(offset, a) = vhi - hi;
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vector2 position) {
    RectTransform* c = content.Get();
    if (!c) return;
    Vector2 p = c->anchoredPosition;
    if (horizontal) p.x = position.x;
    if (vertical) p.y = position.y;
    // Listeners are told about real changes, so a drag on a locked axis stays silent.
    if (p == c->anchoredPosition) return;
    c->anchoredPosition = p;
    onValueChanged.Invoke(NormalizedPosition());
}

Vector2 ScrollRect::NormalizedPosition() {
    Rect cb, vb;
    Vector2 out;
    if (!Bounds(cb, vb)) return out;
    for (int a = 0; a < 2; ++a) {
        float hidden = Axis(cb.Size(), a) - Axis(vb.Size(), a);
        float gap = Axis(vb.Position(), a) - Axis(cb.Position(), a);
        // 0 means the lower or left edges align, 1 the upper or right ones. With 300 hidden and a
        // gap of 150 the result is 0.5. The value is not clamped, so content pulled past an edge
        // goes outside 0..1. When nothing is hidden, the special case avoids dividing by almost
        // zero.
        AxisRef(out, a) = std::fabs(hidden) < 1e-4f ? (gap > 0 ? 1.0f : 0.0f) : gap / hidden;
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(Vector2 value) {
    RectTransform* c = content.Get();
    Rect cb, vb;
    if (!c || !Bounds(cb, vb)) return;
    Vector2 p = c->anchoredPosition;
    for (int a = 0; a < 2; ++a) {
        float hidden = Axis(cb.Size(), a) - Axis(vb.Size(), a);
        // The inverse of NormalizedPosition: 0.5 with 300 hidden wants the content's minimum 150
        // below the view's. Both axes are set, whatever `horizontal` and `vertical` say.
        float wantedMin = Axis(vb.Position(), a) - Axis(value, a) * hidden;
        AxisRef(p, a) += wantedMin - Axis(cb.Position(), a);
    }
    c->anchoredPosition = p;
    // Keeps LateUpdate from measuring this jump as drag velocity.
    previousPosition = p;
    onValueChanged.Invoke(NormalizedPosition());
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    // Sent on the press itself, so touching gliding content stops it even if no drag follows.
    velocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    RectTransform* c = content.Get();
    RectTransform* v = View();
    if (!c || !v || !IsActiveAndEnabled()) return;
    if (!ScreenPointToLocalPointInRectangle(*v, e.position, nullptr, pointerStart)) return;
    // Each drag position is computed from these two start values. The pointer system sends OnDrag
    // for the same position right after this, so the threshold distance does not make the content
    // jump.
    contentStart = c->anchoredPosition;
    dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* c = content.Get();
    RectTransform* v = View();
    if (!dragging || !c || !v || !IsActiveAndEnabled()) return;
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(*v, e.position, nullptr, local)) return;
    Vector2 position = contentStart + (local - pointerStart);
    Vector2 offset = Offset(position - c->anchoredPosition);
    // Adding the offset puts the content exactly on the edge, which is the final result for
    // clamped movement. Elastic movement then gives part of it back: 200 past the edge in a view
    // of 110 ends 55 past it.
    position += offset;
    if (movementType == MovementType::Elastic) {
        Vector2 viewSize = v->GetRect().Size();
        for (int a = 0; a < 2; ++a)
            if (Axis(offset, a) != 0) AxisRef(position, a) -= RubberDelta(Axis(offset, a), Axis(viewSize, a));
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging = false;
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c) return;
    float dt = GetEngine().GetTime().unscaledDeltaTime;
    // A zero step would divide by zero in the velocity measurement below.
    if (dt <= 0) return;
    Vector2 offset = Offset({});
    if (!dragging && (offset != Vector2{} || velocity != Vector2{})) {
        Vector2 position = c->anchoredPosition;
        for (int a = 0; a < 2; ++a) {
            float& speed = AxisRef(velocity, a);
            // Each axis is handled separately, so one can spring back while the other still
            // glides.
            if (movementType == MovementType::Elastic && Axis(offset, a) != 0) {
                float now = Axis(position, a);
                AxisRef(position, a) = SpringTowards(now, now + Axis(offset, a), speed, elasticity, dt);
                if (std::fabs(speed) < 1) speed = 0;
            } else if (inertia) {
                // Raising the rate to dt makes the slowdown independent of frame rate: a rate of
                // 0.25 halves the speed in half a second. Below 1 unit per second it stops, ending
                // the endless tail.
                speed *= std::pow(decelerationRate, dt);
                if (std::fabs(speed) < 1) speed = 0;
                AxisRef(position, a) += speed * dt;
            } else {
                speed = 0;
            }
        }
        if (movementType == MovementType::Clamped) position += Offset(position - c->anchoredPosition);
        SetContentPosition(position);
    }
    if (dragging && inertia) {
        Vector2 measured = (c->anchoredPosition - previousPosition) / dt;
        // Smooths out uneven pointer input: at dt 0.02 the velocity moves 20% towards the measured
        // value, and from 0.1 upwards it takes it over completely.
        velocity = velocity + (measured - velocity) * Mathf::Clamp01(dt * 10);
    }
    // Updated after all movement, so the next measurement covers just the following frame's
    // change.
    previousPosition = c->anchoredPosition;
}

}  // namespace Gv::UI
