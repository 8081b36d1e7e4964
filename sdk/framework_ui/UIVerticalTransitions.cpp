/*
 * Moves a view's top and bottom parts between hidden and shown positions, along with the
 * background's opacity and, in the second class, a centre part's opacity and scale. SetLook jumps
 * to an end state at once, while Show and Hide only fill a sequence with tweens towards the same
 * values. The base's ShowWith and HideWith decide whether a sequence is built, start it and report
 * its end. Initialize has to come first, because a sequence gets its completion report only if the
 * callback is already stored when it is built.
 */
#include "sdk/framework_ui/UIVerticalTransitions.h"

#include "engine/core/SceneObject.h"
#include "sdk/framework_ui/UITweens.h"

namespace Quillfern::FrameworkUI {

namespace {
// Passes a null component on as a null object, for which UITweens::Scale gives an empty tween.
Gv::SceneObject* ObjectOf(Gv::Component* c) {
    return c ? &c->Object() : nullptr;
}
}  // namespace

// --- two parts ---

void UIVerticalMovementInDifferentDirections::Initialize(UIBaseView* v, std::function<void()> endShowing,
                                                         std::function<void()> endHiding) {
    // Reflect in this class leaves out the base's duration, so it is filled from movementDuration
    // here. The tweens below read movementDuration itself.
    duration = movementDuration;
    UIViewTransition::Initialize(v, std::move(endShowing), std::move(endHiding));
}

void UIVerticalMovementInDifferentDirections::SetLook(Gv::Vector2 top, Gv::Vector2 bottom,
                                                      float backgroundAlpha) {
    // Each handle is tested separately, so an empty one is skipped and the other parts still take
    // their values.
    if (auto* t = topContent.Get()) t->anchoredPosition = top;
    if (auto* b = bottomContent.Get()) b->anchoredPosition = bottom;
    if (auto* g = background.Get()) g->alpha = backgroundAlpha;
}

void UIVerticalMovementInDifferentDirections::InitialShowState() {
    // ShowWith calls this before it builds the sequence, so a show starts from the hidden look
    // even when it cuts a hide short.
    SetLook(topContentHidenPosition, bottomContentHidenPosition, hidenBackgroundAlpha);
}
void UIVerticalMovementInDifferentDirections::EndShowState() {
    SetLook(topContentShownPosition, bottomContentShownPosition, shownBackgroundAlpha);
}
void UIVerticalMovementInDifferentDirections::InitialHideState() {
    // HideWith does not call this: a hide that interrupts a show runs on from the current
    // positions.
    EndShowState();
}
void UIVerticalMovementInDifferentDirections::EndHideState() {
    InitialShowState();
}

void UIVerticalMovementInDifferentDirections::Show() {
    ShowWith([this](Gv::Sequence& s) {
        // Both movements start at time 0 and run side by side. With the default OutBack the top
        // part comes down from y 1200, passes 0 a little and settles back on it.
        s.Insert(0, UITweens::AnchorPos(topContent.Get(), topContentShownPosition, movementDuration)
                        .SetEase(movementInEase));
        s.Insert(0, UITweens::AnchorPos(bottomContent.Get(), bottomContentShownPosition, movementDuration)
                        .SetEase(movementInEase));
        // With the defaults the fade covers 0 to 0.2 s and the movement sets the length of 0.6 s.
        // A fadeInDelay of 0.5 would stretch the sequence to 0.7 s and put off the end-of-showing
        // report with it.
        if (auto* g = background.Get())
            s.Insert(fadeInDelay,
                     UITweens::Fade(g, shownBackgroundAlpha, fadeDuration).SetEase(Gv::Ease::Linear));
    });
}

void UIVerticalMovementInDifferentDirections::Hide() {
    HideWith([this](Gv::Sequence& s) {
        // After an interrupted show the parts may be only partly in place; the distance left still
        // takes the full movementDuration.
        s.Insert(0, UITweens::AnchorPos(topContent.Get(), topContentHidenPosition, movementDuration)
                        .SetEase(movementOutEase));
        s.Insert(0, UITweens::AnchorPos(bottomContent.Get(), bottomContentHidenPosition, movementDuration)
                        .SetEase(movementOutEase));
        // The background keeps its current alpha until fadeOutDelay. A delay of 0.4 s with the
        // default 0.2 s fade would end together with the movement.
        if (auto* g = background.Get())
            s.Insert(fadeOutDelay,
                     UITweens::Fade(g, hidenBackgroundAlpha, fadeDuration).SetEase(Gv::Ease::Linear));
    });
}

// --- with a fading centre ---

void UIVerticalMovementInDifferentDirectionsWithFadingCenter::Initialize(UIBaseView* v,
                                                                         std::function<void()> endShowing,
                                                                         std::function<void()> endHiding) {
    // Set from movementDuration for the same reason as in the two-part class: duration is not
    // among the reflected fields.
    duration = movementDuration;
    UIViewTransition::Initialize(v, std::move(endShowing), std::move(endHiding));
}

void UIVerticalMovementInDifferentDirectionsWithFadingCenter::SetLook(bool shown) {
    if (auto* t = topContent.Get())
        t->anchoredPosition = shown ? topContentShownPosition : topContentHidenPosition;
    if (auto* b = bottomContent.Get())
        b->anchoredPosition = shown ? bottomContentShownPosition : bottomContentHidenPosition;
    // One handle drives both: the alpha belongs to the group, the scale to the object that carries
    // it.
    if (auto* c = centerContent.Get()) {
        c->alpha = shown ? shownCenterAlpha : hidenCenterAlpha;
        c->Object().SetLocalScale(shown ? shownCenterScale : hidenCenterScale);
    }
    if (auto* g = background.Get()) g->alpha = shown ? shownBackgroundAlpha : hidenBackgroundAlpha;
}

void UIVerticalMovementInDifferentDirectionsWithFadingCenter::InitialShowState() {
    SetLook(false);
}
void UIVerticalMovementInDifferentDirectionsWithFadingCenter::EndShowState() {
    SetLook(true);
}
void UIVerticalMovementInDifferentDirectionsWithFadingCenter::InitialHideState() {
    // Sets the shown look at once for a caller that wants it; HideWith itself starts from the
    // current look.
    SetLook(true);
}
void UIVerticalMovementInDifferentDirectionsWithFadingCenter::EndHideState() {
    SetLook(false);
}

void UIVerticalMovementInDifferentDirectionsWithFadingCenter::Show() {
    ShowWith([this](Gv::Sequence& s) {
        s.Insert(0, UITweens::AnchorPos(topContent.Get(), topContentShownPosition, movementDuration)
                        .SetEase(movementInEase));
        s.Insert(0, UITweens::AnchorPos(bottomContent.Get(), bottomContentShownPosition, movementDuration)
                        .SetEase(movementInEase));
        // The centre needs no null test, since Fade gives an empty tween for it and the sequence
        // ignores that.
        s.Insert(0,
                 UITweens::Fade(centerContent.Get(), shownCenterAlpha, fadeDuration).SetEase(movementInEase));
        // With the defaults the centre reaches its shown alpha at 0.2 s, while its scale goes on
        // changing until 0.6 s.
        s.Insert(0, UITweens::Scale(ObjectOf(centerContent.Get()), shownCenterScale, movementDuration)
                        .SetEase(scaleCenterInEase));
        if (auto* g = background.Get())
            s.Insert(0, UITweens::Fade(g, shownBackgroundAlpha, fadeDuration).SetEase(Gv::Ease::Linear));
    });
}

void UIVerticalMovementInDifferentDirectionsWithFadingCenter::Hide() {
    HideWith([this](Gv::Sequence& s) {
        s.Insert(0, UITweens::AnchorPos(topContent.Get(), topContentHidenPosition, movementDuration)
                        .SetEase(movementOutEase));
        s.Insert(0, UITweens::AnchorPos(bottomContent.Get(), bottomContentHidenPosition, movementDuration)
                        .SetEase(movementOutEase));
        s.Insert(
            0, UITweens::Fade(centerContent.Get(), hidenCenterAlpha, fadeDuration).SetEase(movementOutEase));
        // With the defaults the centre is transparent from 0.2 s on, so the rest of its scaling
        // goes unseen.
        s.Insert(0, UITweens::Scale(ObjectOf(centerContent.Get()), hidenCenterScale, movementDuration)
                        .SetEase(scaleCenterOutEase));
        if (auto* g = background.Get())
            s.Insert(0, UITweens::Fade(g, hidenBackgroundAlpha, fadeDuration).SetEase(Gv::Ease::Linear));
    });
}

}  // namespace Quillfern::FrameworkUI
