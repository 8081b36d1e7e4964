#pragma once
// The UI rectangle of a scene object: anchors in the parent's rectangle, a pivot, the pivot's
// position relative to the anchors and the size beyond the anchors' span. The object's local
// position is derived from these (local rotation and scale stay the object's own). Units are canvas
// units; a canvas maps them to screen pixels.
#include "engine/core/Math.h"
#include "engine/data/Reflection.h"

namespace Gv {
class Camera;
}

namespace Gv::UI {

class RectTransform : public Component {
    GRAVELIN_COMPONENT(RectTransform)
public:
    /// Lower-left and upper-right anchors, as fractions (0..1) of the parent's rectangle.
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    /// The point the rectangle is placed, rotated and scaled about, as a fraction of its own size.
    Vector2 pivot{0.5f, 0.5f};
    /// The pivot's position relative to the reference point between the anchors.
    Vector2 anchoredPosition;
    /// The size beyond the span of the anchors (the plain size when both anchors coincide).
    Vector2 sizeDelta{100, 100};

    static void Reflect(TypeBuilder<RectTransform>& t) {
        t.Field("anchorMin", &RectTransform::anchorMin)
            .Field("anchorMax", &RectTransform::anchorMax)
            .Field("pivot", &RectTransform::pivot)
            .Field("anchoredPosition", &RectTransform::anchoredPosition)
            .Field("sizeDelta", &RectTransform::sizeDelta);
    }

    /// The lower-left corner's offset from the lower-left anchor.
    Vector2 OffsetMin() const { return anchoredPosition - Vector2::Scale(sizeDelta, pivot); }
    /// The upper-right corner's offset from the upper-right anchor.
    Vector2 OffsetMax() const { return anchoredPosition + Vector2::Scale(sizeDelta, Vector2::One() - pivot); }
    /// Moves the lower-left corner to `offset` from its anchor; the upper-right corner stays.
    void SetOffsetMin(Vector2 offset);
    /// Moves the upper-right corner to `offset` from its anchor; the lower-left corner stays.
    void SetOffsetMax(Vector2 offset);

    /// The rectangle in the object's local space (position relative to the pivot), from the
    /// parent's current rectangle.
    Rect GetRect() const;
    /// The parent's rectangle in the parent's local space; a zero rectangle at the origin when the
    /// parent carries no RectTransform.
    Rect ParentRect() const;
    /// The parent RectTransform, or null.
    RectTransform* ParentRectTransform() const;

    /// World corners (bottom-left, top-left, top-right, bottom-right); screen pixels inside a canvas.
    /// Resolves the layout of this object and its ancestors first.
    void GetWorldCorners(Vector3 out[4]);
    /// Sets the object's local position from the anchors, given the parent's rectangle.
    void ApplyLayout(const Rect& parentRect);
    /// Brings the local positions of the chain from the canvas (or topmost rectangle) down to this
    /// object up to date with the current layout values and screen.
    void ResolveLayout();

    // The object's local rotation and scale, for brevity.
    Vector3 LocalScale() const;
    void SetLocalScale(Vector3 s);
    Quaternion LocalRotation() const;
    void SetLocalRotation(Quaternion q);
};

/// Converts a screen point (pixels, origin bottom left) into `rect`'s local space (relative to its
/// pivot). `camera` is the canvas's UI camera or null: canvases lay their rectangles out in screen
/// pixels facing the viewer, so both map the same way. False when the rectangle is turned edge-on
/// to the screen and no point maps onto it.
bool ScreenPointToLocalPointInRectangle(RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                        Vector2& localPoint);
/// Whether the screen point falls inside the rectangle.
bool RectangleContainsScreenPoint(RectTransform& rect, Vector2 screenPoint, const Camera* camera = nullptr);

}  // namespace Gv::UI
