#pragma once
// Transitions that split a view vertically: a top part slides in from above and a bottom part from
// below while a background fades; the second variant also fades and scales a centre part. Any view
// can carry them; the parts are set in the scene data.
#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "sdk/framework_ui/UIViewTransition.h"

namespace Quillfern::FrameworkUI {

class UIVerticalMovementInDifferentDirections : public UIViewTransition {
    GRAVELIN_COMPONENT(UIVerticalMovementInDifferentDirections)
public:
    float movementDuration = 0.6f;
    float fadeDuration = 0.2f;
    float fadeInDelay = 0;
    float fadeOutDelay = 0;
    Gv::Ease movementInEase = Gv::Ease::OutBack;
    Gv::Ease movementOutEase = Gv::Ease::OutBack;
    float shownBackgroundAlpha = 1;
    float hidenBackgroundAlpha = 0;
    Gv::Vector2 topContentShownPosition{0, 0};
    Gv::Vector2 topContentHidenPosition{0, 1200};
    Gv::Vector2 bottomContentShownPosition{0, 0};
    Gv::Vector2 bottomContentHidenPosition{0, -1200};
    /// May be empty: then only the two parts move.
    Gv::Handle<Gv::UI::CanvasGroup> background;
    Gv::Handle<Gv::UI::RectTransform> topContent;
    Gv::Handle<Gv::UI::RectTransform> bottomContent;

    static void Reflect(Gv::TypeBuilder<UIVerticalMovementInDifferentDirections>& t) {
        using V = UIVerticalMovementInDifferentDirections;
        t.Field("movementDuration", &V::movementDuration)
            .Field("fadeDuration", &V::fadeDuration)
            .Field("fadeInDelay", &V::fadeInDelay)
            .Field("fadeOutDelay", &V::fadeOutDelay)
            .Field("movementInEase", &V::movementInEase)
            .Field("movementOutEase", &V::movementOutEase)
            .Field("shownBackgroundAlpha", &V::shownBackgroundAlpha)
            .Field("hidenBackgroundAlpha", &V::hidenBackgroundAlpha)
            .Field("topContentShownPosition", &V::topContentShownPosition)
            .Field("topContentHidenPosition", &V::topContentHidenPosition)
            .Field("bottomContentShownPosition", &V::bottomContentShownPosition)
            .Field("bottomContentHidenPosition", &V::bottomContentHidenPosition)
            .Field("background", &V::background)
            .Field("topContent", &V::topContent)
            .Field("bottomContent", &V::bottomContent);
    }

    /// `duration` becomes `movementDuration`, then the base steps.
    void Initialize(UIBaseView* view, std::function<void()> endShowingCallback,
                    std::function<void()> endHidingCallback) override;
    void InitialShowState() override;
    void EndShowState() override;
    void InitialHideState() override;
    void EndHideState() override;
    /// Both parts to their shown positions over movementDuration; the background (if any) to its
    /// shown alpha over fadeDuration after fadeInDelay.
    void Show() override;
    /// The hidden counterparts, the background after fadeOutDelay.
    void Hide() override;

private:
    void SetLook(Gv::Vector2 top, Gv::Vector2 bottom, float backgroundAlpha);
};

class UIVerticalMovementInDifferentDirectionsWithFadingCenter : public UIViewTransition {
    GRAVELIN_COMPONENT(UIVerticalMovementInDifferentDirectionsWithFadingCenter)
public:
    float movementDuration = 0.6f;
    float fadeDuration = 0.2f;
    Gv::Ease movementInEase = Gv::Ease::OutBack;
    Gv::Ease movementOutEase = Gv::Ease::OutBack;
    Gv::Ease scaleCenterInEase = Gv::Ease::OutBack;
    Gv::Ease scaleCenterOutEase = Gv::Ease::OutBack;
    float shownBackgroundAlpha = 1;
    float hidenBackgroundAlpha = 0;
    Gv::Vector2 topContentShownPosition{0, 0};
    Gv::Vector2 topContentHidenPosition{0, 1200};
    float shownCenterAlpha = 1;
    float hidenCenterAlpha = 0;
    Gv::Vector3 shownCenterScale{1, 1, 1};
    Gv::Vector3 hidenCenterScale{0.3f, 0.3f, 0.3f};
    Gv::Vector2 bottomContentShownPosition{0, 0};
    Gv::Vector2 bottomContentHidenPosition{0, -1200};
    /// May be empty.
    Gv::Handle<Gv::UI::CanvasGroup> background;
    Gv::Handle<Gv::UI::RectTransform> topContent;
    /// Faded through its opacity group and scaled through its object's local scale.
    Gv::Handle<Gv::UI::CanvasGroup> centerContent;
    Gv::Handle<Gv::UI::RectTransform> bottomContent;

    static void Reflect(Gv::TypeBuilder<UIVerticalMovementInDifferentDirectionsWithFadingCenter>& t) {
        using V = UIVerticalMovementInDifferentDirectionsWithFadingCenter;
        t.Field("movementDuration", &V::movementDuration)
            .Field("fadeDuration", &V::fadeDuration)
            .Field("movementInEase", &V::movementInEase)
            .Field("movementOutEase", &V::movementOutEase)
            .Field("scaleCenterInEase", &V::scaleCenterInEase)
            .Field("scaleCenterOutEase", &V::scaleCenterOutEase)
            .Field("shownBackgroundAlpha", &V::shownBackgroundAlpha)
            .Field("hidenBackgroundAlpha", &V::hidenBackgroundAlpha)
            .Field("topContentShownPosition", &V::topContentShownPosition)
            .Field("topContentHidenPosition", &V::topContentHidenPosition)
            .Field("shownCenterAlpha", &V::shownCenterAlpha)
            .Field("hidenCenterAlpha", &V::hidenCenterAlpha)
            .Field("shownCenterScale", &V::shownCenterScale)
            .Field("hidenCenterScale", &V::hidenCenterScale)
            .Field("bottomContentShownPosition", &V::bottomContentShownPosition)
            .Field("bottomContentHidenPosition", &V::bottomContentHidenPosition)
            .Field("background", &V::background)
            .Field("topContent", &V::topContent)
            .Field("centerContent", &V::centerContent)
            .Field("bottomContent", &V::bottomContent);
    }

    /// `duration` becomes `movementDuration`, then the base steps.
    void Initialize(UIBaseView* view, std::function<void()> endShowingCallback,
                    std::function<void()> endHidingCallback) override;
    void InitialShowState() override;
    void EndShowState() override;
    void InitialHideState() override;
    void EndHideState() override;
    /// Parts to their shown positions and the centre scale over movementDuration; the centre and
    /// background alphas over fadeDuration.
    void Show() override;
    void Hide() override;

private:
    void SetLook(bool shown);
};

}  // namespace Quillfern::FrameworkUI
