/*
 * Scales a pop-up's content between a hidden and a shown size while fading it and the background
 * behind it. Initialize finds the two opacity groups, SetLook sets a full pose for the state
 * operations, and Show and Hide insert tweens towards those same values. The class lives in
 * QFSDK::FrameworkUI and reaches the shared helpers through the using directive.
 */
#include "sdk/framework_ui/UIPopupSimpleScaling.h"

#include "engine/core/SceneObject.h"
#include "sdk/framework_ui/UITweens.h"

namespace QFSDK::FrameworkUI {

using namespace Quillfern::FrameworkUI;

void UIPopupSimpleScaling::Initialize(UIBaseView* v, std::function<void()> endShowing,
                                      std::function<void()> endHiding) {
    FindPopupGroups(v, cgBackground, cgContent);
    UIViewTransition::Initialize(v, std::move(endShowing), std::move(endHiding));
}

void UIPopupSimpleScaling::SetLook(Gv::Vector3 scale, float contentAlpha, float backgroundAlpha) {
    // Scale and opacity both depend on the content group, so without it only the background
    // changes.
    if (auto* c = cgContent.Get()) {
        c->Object().SetLocalScale(scale);
        c->alpha = contentAlpha;
    }
    if (auto* b = cgBackground.Get()) b->alpha = backgroundAlpha;
}

void UIPopupSimpleScaling::InitialShowState() {
    SetLook(hiddenScale, 0, initialBackgroundAlpha);
}
void UIPopupSimpleScaling::EndShowState() {
    SetLook(shownScale, 1, endBackgroundAlpha);
}
void UIPopupSimpleScaling::InitialHideState() {
    // Hiding starts from the same pose that showing ends in, so the two join without a jump.
    SetLook(shownScale, 1, endBackgroundAlpha);
}
void UIPopupSimpleScaling::EndHideState() {
    SetLook(hiddenScale, 0, initialBackgroundAlpha);
}

void UIPopupSimpleScaling::Show() {
    ShowWith([this](Gv::Sequence& s) {
        // Fetched once for both content tweens; the scale tween needs the group's object, hence
        // the null check below.
        Gv::UI::CanvasGroup* content = cgContent.Get();
        s.Insert(0, UITweens::Fade(content, 1, 0.2f).SetEase(Gv::Ease::Linear));
        s.Insert(0, UITweens::Scale(content ? &content->Object() : nullptr, shownScale, duration)
                        .SetEase(showPopupEase));
        s.Insert(0, UITweens::Fade(cgBackground.Get(), endBackgroundAlpha, duration));
    });
}

void UIPopupSimpleScaling::Hide() {
    HideWith([this](Gv::Sequence& s) {
        Gv::UI::CanvasGroup* content = cgContent.Get();
        // Starts at 0.3 and ends at 0.5 seconds regardless of `duration`, so the shrinking is
        // visible before the content fades.
        s.Insert(0.3f, UITweens::Fade(content, 0, 0.2f).SetEase(Gv::Ease::Linear));
        s.Insert(0, UITweens::Scale(content ? &content->Object() : nullptr, hiddenScale, duration)
                        .SetEase(hidePopupEase));
        s.Insert(0, UITweens::Fade(cgBackground.Get(), initialBackgroundAlpha, duration));
    });
}

}  // namespace QFSDK::FrameworkUI
