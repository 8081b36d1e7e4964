/*
 * Tweens a part of the button to a pressed pose on pointer down and back on pointer up. Both
 * targets are computed from the rest value captured in Initialize, not from the current pose, so
 * quick repeated presses do not add up.
 */
#include "sdk/framework_ui/UIButtonTransition.h"

#include "engine/core/SceneObject.h"
#include "sdk/framework_ui/UIButton.h"
#include "sdk/framework_ui/UITweens.h"

namespace Quillfern::FrameworkUI {

void UIButtonTransition::Initialize(UIButton* b) {
    button = b;
}

UIButton* UIButtonTransition::Button() const {
    return button.Get();
}

void UIButtonPressedTransition::Initialize(UIButton* b) {
    // The part must be in its rest pose here, because later presses and releases are measured from
    // this value.
    if (auto* f = forward.Get()) anchoredPositionDefault = f->anchoredPosition;
    UIButtonTransition::Initialize(b);
}

void UIButtonPressedTransition::OnPointerDown(Gv::UI::PointerEventData&) {
    UITweens::AnchorPos(forward.Get(), anchoredPositionDefault - offset, duration);
}

void UIButtonPressedTransition::OnPointerUp(Gv::UI::PointerEventData&) {
    UITweens::AnchorPos(forward.Get(), anchoredPositionDefault, duration);
}

void UIButtonScaleTransition::Initialize(UIButton* b) {
    if (auto* r = scaleRectTr.Get()) scaleDefault = r->Object().LocalScale();
    UIButtonTransition::Initialize(b);
}

void UIButtonScaleTransition::OnPointerDown(Gv::UI::PointerEventData&) {
    Gv::UI::RectTransform* r = scaleRectTr.Get();
    // The offset is added here, not subtracted as in the pressed transition: a rest scale of 1
    // with -0.06 gives 0.94.
    UITweens::Scale(r ? &r->Object() : nullptr, scaleDefault + scaleOffset, scaleDuration);
}

void UIButtonScaleTransition::OnPointerUp(Gv::UI::PointerEventData&) {
    Gv::UI::RectTransform* r = scaleRectTr.Get();
    UITweens::Scale(r ? &r->Object() : nullptr, scaleDefault, scaleDuration);
}

}  // namespace Quillfern::FrameworkUI
