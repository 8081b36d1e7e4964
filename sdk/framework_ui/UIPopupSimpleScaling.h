#pragma once
// The pop-up transition: the content grows from a small, transparent state with an overshoot while
// the dimming background fades in; on hiding it shrinks and fades out from wherever it is.
#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/ui/CanvasGroup.h"
#include "sdk/framework_ui/UIViewTransition.h"

namespace QFSDK::FrameworkUI {

class UIPopupSimpleScaling : public Quillfern::FrameworkUI::UIViewTransition {
    GRAVELIN_COMPONENT(UIPopupSimpleScaling)
public:
    Gv::Vector3 shownScale{1, 1, 1};
    Gv::Ease showPopupEase = Gv::Ease::OutBack;
    Gv::Vector3 hiddenScale{0.3f, 0.3f, 0.3f};
    Gv::Ease hidePopupEase = Gv::Ease::OutBack;
    float initialBackgroundAlpha = 0;
    float endBackgroundAlpha = 0.6f;

    static void Reflect(Gv::TypeBuilder<UIPopupSimpleScaling>& t) {
        ReflectBase(t);
        t.Field("shownScale", &UIPopupSimpleScaling::shownScale)
            .Field("showPopupEase", &UIPopupSimpleScaling::showPopupEase)
            .Field("hiddenScale", &UIPopupSimpleScaling::hiddenScale)
            .Field("hidePopupEase", &UIPopupSimpleScaling::hidePopupEase)
            .Field("initialBackgroundAlpha", &UIPopupSimpleScaling::initialBackgroundAlpha)
            .Field("endBackgroundAlpha", &UIPopupSimpleScaling::endBackgroundAlpha);
    }

    /// Finds (or adds) the opacity groups of the pop-up's Background and Content, then stores the view.
    void Initialize(Quillfern::FrameworkUI::UIBaseView* view, std::function<void()> endShowingCallback,
                    std::function<void()> endHidingCallback) override;
    void InitialShowState() override;
    void EndShowState() override;
    void InitialHideState() override;
    void EndHideState() override;
    /// Content opacity to 1 in 0.2 s (linear), scale to shownScale and background to its shown alpha
    /// over `duration`.
    void Show() override;
    /// Scale to hiddenScale and background to its hidden alpha over `duration`; the content fades
    /// out between 0.3 s and 0.5 s.
    void Hide() override;

    Gv::UI::CanvasGroup* BackgroundGroup() const { return cgBackground.Get(); }
    Gv::UI::CanvasGroup* ContentGroup() const { return cgContent.Get(); }

private:
    void SetLook(Gv::Vector3 scale, float contentAlpha, float backgroundAlpha);

    Gv::Handle<Gv::UI::CanvasGroup> cgBackground;
    Gv::Handle<Gv::UI::CanvasGroup> cgContent;
};

}  // namespace QFSDK::FrameworkUI
