/*
 * Slides a pop-up's content between two anchored positions while fading it and the background
 * behind it. Initialize must run first, because it fills the two opacity groups that everything
 * else works through. SetLook applies a whole pose at once for the four state operations, while
 * Show and Hide build tweens towards the same values.
 */
#include "sdk/framework_ui/UIPopupSimpleMoving.h"

#include "engine/core/SceneObject.h"
#include "sdk/framework_ui/UITweens.h"

namespace Quillfern::FrameworkUI {

void UIPopupSimpleMoving::Initialize(UIBaseView* v, std::function<void()> endShowing,
                                     std::function<void()> endHiding) {
    FindPopupGroups(v, cgBackground, cgContent);
    UIViewTransition::Initialize(v, std::move(endShowing), std::move(endHiding));
}

Gv::UI::RectTransform* UIPopupSimpleMoving::ContentRect() const {
    // The rectangle is reached through the content's opacity group, so without that group there is
    // nothing to move.
    Gv::UI::CanvasGroup* c = cgContent.Get();
    return c ? c->GetComponent<Gv::UI::RectTransform>() : nullptr;
}

void UIPopupSimpleMoving::SetLook(Gv::Vector2 position, float contentAlpha, float backgroundAlpha) {
    // Each part is checked separately, so a missing one does not keep the others from being set.
    if (auto* r = ContentRect()) r->anchoredPosition = position;
    if (auto* c = cgContent.Get()) c->alpha = contentAlpha;
    if (auto* b = cgBackground.Get()) b->alpha = backgroundAlpha;
}

void UIPopupSimpleMoving::InitialShowState() {
    SetLook(hidenAnchoredPosition, 0, initialBackgroundAlpha);
}
void UIPopupSimpleMoving::EndShowState() {
    SetLook(shownAnchoredPosition, 1, endBackgroundAlpha);
}
void UIPopupSimpleMoving::InitialHideState() {
    SetLook(shownAnchoredPosition, 1, endBackgroundAlpha);
}
void UIPopupSimpleMoving::EndHideState() {
    SetLook(hidenAnchoredPosition, 0, initialBackgroundAlpha);
}

void UIPopupSimpleMoving::Show() {
    ShowWith([this](Gv::Sequence& s) {
        // This fade takes a fixed 0.2 seconds whatever `duration` is; the move and the background
        // fade follow `duration`.
        s.Insert(0, UITweens::Fade(cgContent.Get(), 1, 0.2f).SetEase(Gv::Ease::Linear));
        s.Insert(0,
                 UITweens::AnchorPos(ContentRect(), shownAnchoredPosition, duration).SetEase(showPopupEase));
        s.Insert(0, UITweens::Fade(cgBackground.Get(), endBackgroundAlpha, duration));
    });
}

void UIPopupSimpleMoving::Hide() {
    HideWith([this](Gv::Sequence& s) {
        // The content keeps its opacity for the first 0.3 seconds of the move and finishes fading
        // at 0.3 + 0.2 = 0.5 seconds, even if `duration` is shorter.
        s.Insert(0.3f, UITweens::Fade(cgContent.Get(), 0, 0.2f).SetEase(Gv::Ease::Linear));
        s.Insert(0,
                 UITweens::AnchorPos(ContentRect(), hidenAnchoredPosition, duration).SetEase(hidePopupEase));
        s.Insert(0, UITweens::Fade(cgBackground.Get(), initialBackgroundAlpha, duration));
    });
}

}  // namespace Quillfern::FrameworkUI
