/*
 * Runs an endless tween on scale, rotation or anchored position while the object is active. The
 * three components share one pattern: creation records the rest value, activation resets to it and
 * starts the loop, and deactivation kills the loop and resets again.
 */
#include "sdk/framework_ui/UILoopingTweens.h"

#include "engine/core/SceneObject.h"
#include "sdk/framework_ui/UITweens.h"

namespace Quillfern::FrameworkUI {

// --- scale ---

void UIScaleTween::OnCreate() {
    _rectTransform = GetComponent<Gv::UI::RectTransform>();
    _defaultScale = Object().LocalScale();
}

void UIScaleTween::OnActivate() {
    // Reset first, so that the loop starts from the rest scale and not from a value left by other
    // code.
    Object().SetLocalScale(_defaultScale);
    _tweenInstance = UITweens::Scale(&Object(), _scaleTo, _duration).SetEase(_ease).SetLoops(-1, _loopType);
    _tweenInstance.Play();
}

void UIScaleTween::OnDeactivate() {
    // Kill comes before the reset; a tween still running could overwrite the restored scale.
    _tweenInstance.Kill(false);
    Object().SetLocalScale(_defaultScale);
}

// --- rotation ---

void UIRotateTween::OnCreate() {
    _rectTransform = GetComponent<Gv::UI::RectTransform>();
    _defaultRotation = Object().LocalEulerAngles();
}

void UIRotateTween::OnActivate() {
    Object().SetLocalEulerAngles(_defaultRotation);
    // RotateFull is needed because -360 and 0 degrees are the same orientation, so a shortest-path
    // rotation would not move.
    _tweenInstance =
        UITweens::RotateFull(&Object(), _rotateTo, _duration).SetEase(_ease).SetLoops(-1, _loopType);
    _tweenInstance.Play();
}

void UIRotateTween::OnDeactivate() {
    _tweenInstance.Kill(false);
    Object().SetLocalEulerAngles(_defaultRotation);
}

// --- anchored position ---

void UIAnchorPositionTween::OnCreate() {
    _rectTransform = GetComponent<Gv::UI::RectTransform>();
    if (auto* r = _rectTransform.Get())
        _defaultAnchorPosition = {r->anchoredPosition.x, r->anchoredPosition.y, 0};
}

void UIAnchorPositionTween::OnActivate() {
    Gv::UI::RectTransform* r = _rectTransform.Get();
    // Without a rectangle no tween is started, and OnDeactivate skips its reset as well.
    if (!r) return;
    r->anchoredPosition = {_defaultAnchorPosition.x, _defaultAnchorPosition.y};
    // The target is an absolute anchored position, not an offset from the rest position.
    _tweenInstance = UITweens::AnchorPos(r, {_anchorPositionTo.x, _anchorPositionTo.y}, _duration)
                         .SetEase(_ease)
                         .SetLoops(-1, _loopType);
    _tweenInstance.Play();
}

void UIAnchorPositionTween::OnDeactivate() {
    _tweenInstance.Kill(false);
    if (auto* r = _rectTransform.Get())
        r->anchoredPosition = {_defaultAnchorPosition.x, _defaultAnchorPosition.y};
}

}  // namespace Quillfern::FrameworkUI
