#pragma once
// The base of view transitions. A transition animates its view's showing and hiding and calls the
// view's end-of-showing (or end-of-hiding) step exactly once when the animation has run to its
// end; a killed animation reports nothing. Show kills a running hide and leaves a running show
// alone; Hide does the reverse. Without an animation of its own, Show and Hide report at once.
#include <functional>

#include "engine/core/Handle.h"
#include "engine/data/Reflection.h"
#include "engine/tween/TweenManager.h"

namespace Gv::UI {
class CanvasGroup;
}

namespace Quillfern::FrameworkUI {

class UIBaseView;

class UIViewTransition : public Gv::Component {
    GRAVELIN_COMPONENT(UIViewTransition)
public:
    /// Seconds of the main tweens (scene data).
    float duration = 0.6f;

    template <typename C>
    static void ReflectBase(Gv::TypeBuilder<C>& t) {
        t.Field("duration", &UIViewTransition::duration);
    }

    /// Called once by the view: stores it and the two steps to report to.
    virtual void Initialize(UIBaseView* view, std::function<void()> endShowingCallback,
                            std::function<void()> endHidingCallback);
    /// Set the animated properties at once to their values at the start / end of showing and hiding.
    virtual void InitialShowState() {}
    virtual void EndShowState() {}
    virtual void InitialHideState() {}
    virtual void EndHideState() {}
    /// Starts the show animation; the base reports the end of showing at once.
    virtual void Show();
    /// Starts the hide animation; the base reports the end of hiding at once.
    virtual void Hide();

    /// A show animation exists and is still alive in the tween manager.
    bool IsActiveShowingAnim() const { return animShowingInstance.IsActive(); }
    bool IsActiveHidingAnim() const { return animHidingInstance.IsActive(); }
    UIBaseView* View() const;

protected:
    UIViewTransition() = default;

    /// Kills a live show (or hide) animation without completing it: its report never comes.
    void KillShowingAnim();
    void KillHidingAnim();

    /// The opacity group on `object`, added there if it has none; null for a null object.
    static Gv::UI::CanvasGroup* GroupOn(Gv::SceneObject* object);
    /// The pop-up's background and content opacity groups (added where missing); logs an error
    /// naming this object when the view is no pop-up or lacks either part.
    void FindPopupGroups(UIBaseView* popupView, Gv::Handle<Gv::UI::CanvasGroup>& background,
                         Gv::Handle<Gv::UI::CanvasGroup>& content);

    /// The show procedure every animated transition follows: kill a hide, keep a running show,
    /// jump to the initial show state, fill a new sequence with `build(sequence)`, report the end of
    /// showing on its completion.
    template <typename Build>
    void ShowWith(Build build) {
        KillHidingAnim();
        if (IsActiveShowingAnim()) return;
        InitialShowState();
        animShowingInstance = Gv::TweenManager::Of(GetEngine()).NewSequence();
        build(animShowingInstance);
        if (endShowingCallback) animShowingInstance.OnComplete([this] { endShowingCallback(); });
        animShowingInstance.SetLink(this);
        animShowingInstance.Play();
    }
    /// The hide procedure: kill a show, keep a running hide, start from the current look.
    template <typename Build>
    void HideWith(Build build) {
        KillShowingAnim();
        if (IsActiveHidingAnim()) return;
        animHidingInstance = Gv::TweenManager::Of(GetEngine()).NewSequence();
        build(animHidingInstance);
        if (endHidingCallback) animHidingInstance.OnComplete([this] { endHidingCallback(); });
        animHidingInstance.SetLink(this);
        animHidingInstance.Play();
    }

    Gv::Handle<UIBaseView> view;
    Gv::Sequence animShowingInstance;
    Gv::Sequence animHidingInstance;
    std::function<void()> endShowingCallback;
    std::function<void()> endHidingCallback;
};

}  // namespace Quillfern::FrameworkUI
