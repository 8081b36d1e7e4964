#pragma once
// A pop-up transition that slides the content between two anchored positions while it fades and
// the dimming background fades with it.
#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "sdk/framework_ui/UIViewTransition.h"

namespace Quillfern::FrameworkUI {

class UIPopupSimpleMoving : public UIViewTransition {
    GRAVELIN_COMPONENT(UIPopupSimpleMoving)
public:
    Gv::Vector2 shownAnchoredPosition{0, 1200};
    Gv::Ease showPopupEase = Gv::Ease::OutBack;
    Gv::Vector2 hidenAnchoredPosition{0, 0};
    Gv::Ease hidePopupEase = Gv::Ease::OutBack;
    float initialBackgroundAlpha = 0;
    float endBackgroundAlpha = 0.6f;

    static void Reflect(Gv::TypeBuilder<UIPopupSimpleMoving>& t) {
        ReflectBase(t);
        t.Field("shownAnchoredPosition", &UIPopupSimpleMoving::shownAnchoredPosition)
            .Field("showPopupEase", &UIPopupSimpleMoving::showPopupEase)
            .Field("hidenAnchoredPosition", &UIPopupSimpleMoving::hidenAnchoredPosition)
            .Field("hidePopupEase", &UIPopupSimpleMoving::hidePopupEase)
            .Field("initialBackgroundAlpha", &UIPopupSimpleMoving::initialBackgroundAlpha)
            .Field("endBackgroundAlpha", &UIPopupSimpleMoving::endBackgroundAlpha);
    }

    /// Finds (or adds) the opacity groups of the pop-up's Background and Content, then stores the view.
    void Initialize(UIBaseView* view, std::function<void()> endShowingCallback,
                    std::function<void()> endHidingCallback) override;
    void InitialShowState() override;
    void EndShowState() override;
    void InitialHideState() override;
    void EndHideState() override;
    void Show() override;
    void Hide() override;

private:
    void SetLook(Gv::Vector2 position, float contentAlpha, float backgroundAlpha);
    Gv::UI::RectTransform* ContentRect() const;

    Gv::Handle<Gv::UI::CanvasGroup> cgBackground;
    Gv::Handle<Gv::UI::CanvasGroup> cgContent;
};

}  // namespace Quillfern::FrameworkUI
