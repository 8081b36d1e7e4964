#pragma once
// The scroll view: dragging moves its content inside the viewport along the allowed axes; past the
// content's edges it stretches elastically (or stops), and after a release it coasts with inertia
// and springs back. Runs on real time, so a lowered time scale does not slow scrolling.
#include "engine/core/Event.h"
#include "engine/data/Reflection.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace Gv::UI {

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
    GRAVELIN_COMPONENT(ScrollRect)
public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    /// The moving rectangle, normally a child of the viewport.
    Handle<RectTransform> content;
    /// The visible window; empty means this object's own rectangle.
    Handle<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    /// Seconds the content takes to spring back inside the viewport (Elastic).
    float elasticity = 0.1f;
    /// Keeps moving after a release, slowing down by `decelerationRate`.
    bool inertia = true;
    /// Fraction of the speed left after one second of coasting.
    float decelerationRate = 0.135f;

    /// Raised with the normalized position whenever the content moves.
    Event<Vector2> onValueChanged;

    static void Reflect(TypeBuilder<ScrollRect>& t) {
        t.Field("content", &ScrollRect::content)
            .Field("viewport", &ScrollRect::viewport)
            .Field("horizontal", &ScrollRect::horizontal)
            .Field("vertical", &ScrollRect::vertical)
            .Field("movementType", &ScrollRect::movementType)
            .Field("elasticity", &ScrollRect::elasticity)
            .Field("inertia", &ScrollRect::inertia)
            .Field("decelerationRate", &ScrollRect::decelerationRate);
    }

    /// Content speed in canvas units per second.
    Vector2 Velocity() const { return velocity; }
    void SetVelocity(Vector2 v) { velocity = v; }
    void StopMovement() { velocity = {}; }
    bool Dragging() const { return dragging; }

    /// Scroll position per axis: 0 shows the content's left / bottom edge, 1 its right / top edge.
    Vector2 NormalizedPosition();
    void SetNormalizedPosition(Vector2 position);

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

protected:
    void LateUpdate() override;

private:
    RectTransform* View() const;
    /// The content's and the viewport's bounds, in the viewport's local space.
    bool Bounds(Rect& contentBounds, Rect& viewBounds) const;
    /// How far the content, moved by `delta`, must shift back to sit inside the viewport.
    Vector2 Offset(Vector2 delta) const;
    void SetContentPosition(Vector2 position);

    Vector2 velocity;
    Vector2 pointerStart;
    Vector2 contentStart;
    Vector2 previousPosition;
    bool dragging = false;
};

}  // namespace Gv::UI
