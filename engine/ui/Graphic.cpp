/*
 * Finds a widget's rectangle, tests screen points against it and turns a local rectangle into a
 * textured, tinted quad.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace Gv::UI {

RectTransform* Graphic::GetRectTransform() const {
    return Object().GetComponent<RectTransform>();
}

// Without a RectTransform this test never hits.
bool Graphic::HitTest(Vector2 screenPoint) const {
    RectTransform* rt = GetRectTransform();
    return rt && RectangleContainsScreenPoint(*rt, screenPoint);
}

UiQuad Graphic::MakeQuad(const Matrix4x4& m, const Rect& r, Vector2 uvMin, Vector2 uvMax, Color tint,
                         const Image* image, const Rect& clip) {
    UiQuad q;
    // Corners run min-min, min-max, max-max, max-min, and the uv entries below must keep that
    // order or the image would be drawn twisted. The transformed z is dropped.
    const Vector3 c[4] = {m.MultiplyPoint({r.xMin(), r.yMin(), 0}), m.MultiplyPoint({r.xMin(), r.yMax(), 0}),
                          m.MultiplyPoint({r.xMax(), r.yMax(), 0}), m.MultiplyPoint({r.xMax(), r.yMin(), 0})};
    for (int i = 0; i < 4; ++i) q.corners[i] = {c[i].x, c[i].y};
    q.uv[0] = {uvMin.x, uvMin.y};
    q.uv[1] = {uvMin.x, uvMax.y};
    q.uv[2] = {uvMax.x, uvMax.y};
    q.uv[3] = {uvMax.x, uvMin.y};
    q.color = tint;
    q.image = image;
    q.clip = clip;
    return q;
}

}  // namespace Gv::UI
