/*
 * Computes UI rectangles from anchors, pivot and size, and writes the resulting local positions to
 * the scene objects. Sizes are derived on demand by walking up the parents, while positions change
 * when ResolveLayout runs from the topmost rectangle down. The corner and screen-point functions
 * therefore resolve the layout before they read a world matrix.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace Gv::UI {

// Size and position change together so that OffsetMax keeps its value. With pivot 0.5, size 100
// and position 0, the minimum is -50; setting -70 gives d = -20, size 120 and position -10, and
// the maximum remains -10 + 60 = 50.
void RectTransform::SetOffsetMin(Vector2 offset) {
    Vector2 d = offset - OffsetMin();
    sizeDelta -= d;
    anchoredPosition += Vector2::Scale(d, Vector2::One() - pivot);
}

void RectTransform::SetOffsetMax(Vector2 offset) {
    Vector2 d = offset - OffsetMax();
    // The mirror case: growing by d moves the lower-left corner by -d * pivot, and shifting the
    // position by d * pivot cancels that.
    sizeDelta += d;
    anchoredPosition += Vector2::Scale(d, pivot);
}

RectTransform* RectTransform::ParentRectTransform() const {
    SceneObject* p = Object().Parent();
    return p ? p->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::ParentRect() const {
    RectTransform* p = ParentRectTransform();
    return p ? p->GetRect() : Rect{};
}

// Nothing is cached: each call recurses through the parents up to a root canvas or a parent
// without a RectTransform. With a parent 800 wide, anchors 0 and 1 and sizeDelta -20, the width is
// 780, and pivot 0.5 puts x at -390.
Rect RectTransform::GetRect() const {
    Vector2 size;
    if (auto* canvas = Object().GetComponent<Canvas>(); canvas && canvas->IsRootCanvas()) {
        size = canvas->CanvasSize();  // always the current screen's, fitted or not
    } else {
        size = Vector2::Scale(ParentRect().Size(), anchorMax - anchorMin) + sizeDelta;
    }
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

void RectTransform::ApplyLayout(const Rect& parentRect) {
    // The reference point: between the anchors, placed by the pivot.
    Vector2 anchorPoint = anchorMin + Vector2::Scale(anchorMax - anchorMin, pivot);
    // The parent's rectangle is already relative to the parent's pivot, so the sum is in the
    // parent's local space. For a parent 800 wide with pivot 0.5, an anchor at 0 lies at -400, and
    // an anchored position of 50 gives -350.
    Vector2 ref = parentRect.Position() + Vector2::Scale(parentRect.Size(), anchorPoint);
    Vector3 p = Object().LocalPosition();
    Object().SetLocalPosition({ref.x + anchoredPosition.x, ref.y + anchoredPosition.y, p.z});
}

// The recursion climbs first and applies positions on the way back. A canvas with a RectTransform
// parent takes the first branch and is placed like any other rectangle.
void RectTransform::ResolveLayout() {
    if (RectTransform* parent = ParentRectTransform()) {
        parent->ResolveLayout();
        ApplyLayout(parent->GetRect());
        return;
    }
    // The top of the chain: a canvas fits itself to the screen; a bare rectangle stays put.
    if (auto* canvas = Object().GetComponent<Canvas>()) canvas->FitToScreen();
}

void RectTransform::GetWorldCorners(Vector3 out[4]) {
    ResolveLayout();
    Rect r = GetRect();
    Matrix4x4 m = Object().LocalToWorldMatrix();
    out[0] = m.MultiplyPoint({r.xMin(), r.yMin(), 0});
    out[1] = m.MultiplyPoint({r.xMin(), r.yMax(), 0});
    out[2] = m.MultiplyPoint({r.xMax(), r.yMax(), 0});
    out[3] = m.MultiplyPoint({r.xMax(), r.yMin(), 0});
}

Vector3 RectTransform::LocalScale() const {
    return Object().LocalScale();
}
void RectTransform::SetLocalScale(Vector3 s) {
    Object().SetLocalScale(s);
}
Quaternion RectTransform::LocalRotation() const {
    return Object().LocalRotation();
}
void RectTransform::SetLocalRotation(Quaternion q) {
    Object().SetLocalRotation(q);
}

bool ScreenPointToLocalPointInRectangle(RectTransform& rect, Vector2 screenPoint, const Camera*,
                                        Vector2& localPoint) {
    rect.ResolveLayout();
    // Canvases lie in screen-pixel space, so the screen point looks straight along +Z onto the
    // rectangle's plane.
    Matrix4x4 toWorld = rect.Object().LocalToWorldMatrix();
    Vector3 origin = toWorld.MultiplyPoint(Vector3::Zero());
    Vector3 normal =
        Vector3::Cross(toWorld.MultiplyVector(Vector3::Right()), toWorld.MultiplyVector(Vector3::Up()));
    float denom = normal.z;  // Dot(normal, (0, 0, 1))
    // The limit grows with the normal's length, so large scales do not hide an edge-on rectangle.
    // A zero x or y scale gives a zero normal and also ends here, before the inverse is needed.
    if (std::fabs(denom) < 1e-6f * std::max(1.0f, normal.Magnitude())) {
        localPoint = {};
        return false;
    }
    Vector3 rayOrigin{screenPoint.x, screenPoint.y, 0};
    // The ray direction is (0, 0, 1), so the distance along it is also the hit's z. It may be
    // negative; planes on either side of z = 0 are accepted.
    float t = Vector3::Dot(origin - rayOrigin, normal) / denom;
    Vector3 hit{screenPoint.x, screenPoint.y, t};
    Vector3 local = toWorld.Inverse().MultiplyPoint(hit);
    localPoint = {local.x, local.y};
    return true;
}

bool RectangleContainsScreenPoint(RectTransform& rect, Vector2 screenPoint, const Camera* camera) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
    Rect r = rect.GetRect();
    // All four edges count as inside, so a point on a shared border belongs to both rectangles.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

}  // namespace Gv::UI
