#pragma once
// Press feedback for a UIButton on the same object. The pointer system delivers press and release
// straight to it, so it works whether the button is enabled or not. A new press or release does
// not stop a move still running: the new tween starts from wherever the part is.
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/data/Reflection.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace Quillfern::FrameworkUI {

class UIButton;

class UIButtonTransition : public Gv::Component,
                           public Gv::UI::IPointerDownHandler,
                           public Gv::UI::IPointerUpHandler {
    GRAVELIN_COMPONENT(UIButtonTransition)
public:
    /// Called once by the button; the base stores it.
    virtual void Initialize(UIButton* button);
    /// Press and release handlers; the base does nothing.
    void OnPointerDown(Gv::UI::PointerEventData& e) override {}
    void OnPointerUp(Gv::UI::PointerEventData& e) override {}

    UIButton* Button() const;

protected:
    UIButtonTransition() = default;
    Gv::Handle<UIButton> button;
};

/// Pushes a part of the button (its face) down by `offset` while pressed.
class UIButtonPressedTransition : public UIButtonTransition {
    GRAVELIN_COMPONENT(UIButtonPressedTransition)
public:
    Gv::Handle<Gv::UI::RectTransform> forward;
    /// Subtracted from the rest position while pressed (canvas units).
    Gv::Vector2 offset{0, 10};
    /// Seconds of each move.
    float duration = 0.08f;
    /// Rest position of `forward`, captured at Initialize.
    Gv::Vector2 anchoredPositionDefault{1, 1};

    static void Reflect(Gv::TypeBuilder<UIButtonPressedTransition>& t) {
        t.Field("forward", &UIButtonPressedTransition::forward)
            .Field("offset", &UIButtonPressedTransition::offset)
            .Field("duration", &UIButtonPressedTransition::duration);
    }

    /// Captures the rest position of `forward`, then stores the button.
    void Initialize(UIButton* button) override;
    void OnPointerDown(Gv::UI::PointerEventData& e) override;
    void OnPointerUp(Gv::UI::PointerEventData& e) override;
};

/// Shrinks a part of the button by adding `scaleOffset` to its rest scale while pressed.
class UIButtonScaleTransition : public UIButtonTransition {
    GRAVELIN_COMPONENT(UIButtonScaleTransition)
public:
    Gv::Handle<Gv::UI::RectTransform> scaleRectTr;
    Gv::Vector3 scaleOffset{-0.06f, -0.06f, -0.06f};
    /// Seconds of each scale change.
    float scaleDuration = 0.1f;
    /// Rest local scale of `scaleRectTr`, captured at Initialize.
    Gv::Vector3 scaleDefault{1, 1, 1};

    static void Reflect(Gv::TypeBuilder<UIButtonScaleTransition>& t) {
        t.Field("scaleRectTr", &UIButtonScaleTransition::scaleRectTr)
            .Field("scaleOffset", &UIButtonScaleTransition::scaleOffset)
            .Field("scaleDuration", &UIButtonScaleTransition::scaleDuration);
    }

    /// Captures the rest scale of `scaleRectTr`, then stores the button.
    void Initialize(UIButton* button) override;
    void OnPointerDown(Gv::UI::PointerEventData& e) override;
    void OnPointerUp(Gv::UI::PointerEventData& e) override;
};

}  // namespace Quillfern::FrameworkUI
