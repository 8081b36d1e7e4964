#pragma once
// Looping tweens on a UI object: pulse (scale), spin (rotation) and bob (anchored position) without
// end while the object is active. The rest value is captured once, when the component is created;
// every activation starts from it and every deactivation kills the tween and puts it back.
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/data/Reflection.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"

namespace Quillfern::FrameworkUI {

class UIScaleTween : public Gv::Component {
    GRAVELIN_COMPONENT(UIScaleTween)
public:
    Gv::Vector3 _scaleTo{1.1f, 1.1f, 1.1f};
    float _duration = 0.5f;
    Gv::Ease _ease = Gv::Ease::OutQuad;
    Gv::LoopType _loopType = Gv::LoopType::Yoyo;

    static void Reflect(Gv::TypeBuilder<UIScaleTween>& t) {
        t.Field("_scaleTo", &UIScaleTween::_scaleTo)
            .Field("_duration", &UIScaleTween::_duration)
            .Field("_ease", &UIScaleTween::_ease)
            .Field("_loopType", &UIScaleTween::_loopType);
    }

    Gv::Vector3 DefaultScale() const { return _defaultScale; }
    const Gv::Tween& TweenInstance() const { return _tweenInstance; }

protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    Gv::Vector3 _defaultScale{1, 1, 1};
    Gv::Tween _tweenInstance;
    Gv::Handle<Gv::UI::RectTransform> _rectTransform;
};

/// Turns through the full Euler angles given (a target of -360 about z is one whole turn).
class UIRotateTween : public Gv::Component {
    GRAVELIN_COMPONENT(UIRotateTween)
public:
    Gv::Vector3 _rotateTo{0, 0, -360};
    float _duration = 0.5f;
    Gv::Ease _ease = Gv::Ease::Linear;
    Gv::LoopType _loopType = Gv::LoopType::Restart;

    static void Reflect(Gv::TypeBuilder<UIRotateTween>& t) {
        t.Field("_rotateTo", &UIRotateTween::_rotateTo)
            .Field("_duration", &UIRotateTween::_duration)
            .Field("_ease", &UIRotateTween::_ease)
            .Field("_loopType", &UIRotateTween::_loopType);
    }

    Gv::Vector3 DefaultRotation() const { return _defaultRotation; }
    const Gv::Tween& TweenInstance() const { return _tweenInstance; }

protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    Gv::Vector3 _defaultRotation;
    Gv::Tween _tweenInstance;
    Gv::Handle<Gv::UI::RectTransform> _rectTransform;
};

/// Moves the anchored position to (x, y) of the target, not snapped to whole units.
class UIAnchorPositionTween : public Gv::Component {
    GRAVELIN_COMPONENT(UIAnchorPositionTween)
public:
    Gv::Vector3 _anchorPositionTo{0, 0, 0};
    float _duration = 0.5f;
    Gv::Ease _ease = Gv::Ease::Linear;
    Gv::LoopType _loopType = Gv::LoopType::Restart;

    static void Reflect(Gv::TypeBuilder<UIAnchorPositionTween>& t) {
        t.Field("_anchorPositionTo", &UIAnchorPositionTween::_anchorPositionTo)
            .Field("_duration", &UIAnchorPositionTween::_duration)
            .Field("_ease", &UIAnchorPositionTween::_ease)
            .Field("_loopType", &UIAnchorPositionTween::_loopType);
    }

    Gv::Vector3 DefaultAnchorPosition() const { return _defaultAnchorPosition; }
    const Gv::Tween& TweenInstance() const { return _tweenInstance; }

protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    Gv::Vector3 _defaultAnchorPosition;
    Gv::Tween _tweenInstance;
    Gv::Handle<Gv::UI::RectTransform> _rectTransform;
};

}  // namespace Quillfern::FrameworkUI
