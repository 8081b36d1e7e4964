#pragma once
// Views: the units a screen shows and hides. A view is active from the start of its showing until
// the end of its hiding, and reports the four steps of its life cycle as events (sender: the view,
// empty arguments). A transition on the view's own object animates showing and hiding; without one
// both happen at once.
#include <functional>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/data/Reflection.h"
#include "engine/ui/RectTransform.h"

namespace Quillfern::FrameworkUI {

class UIBaseCanvas;
class UIBaseManager;
class UIViewTransition;

class UIBaseView : public Gv::Component {
    GRAVELIN_COMPONENT(UIBaseView)
public:
    Gv::EventHandler<Gv::EventArgs> OnStartShowingEvent;
    Gv::EventHandler<Gv::EventArgs> OnEndShowingEvent;
    Gv::EventHandler<Gv::EventArgs> OnStartHidingEvent;
    Gv::EventHandler<Gv::EventArgs> OnEndHidingEvent;

    /// Called once by the owning screen: stores it, finds and initialises the transition on this
    /// object (handing it this view's end-of-showing and end-of-hiding steps) and the own rectangle.
    virtual void Initialize(UIBaseCanvas* uiCanvas);
    /// Activates the view, raises start-showing, then lets the transition run (or ends at once).
    virtual void Show();
    /// Raises start-hiding, then lets the transition run (or ends at once, deactivating the view).
    virtual void Hide();
    /// Activates this object, then raises OnStartShowingEvent.
    virtual void OnStartShowing();
    /// Raises OnEndShowingEvent.
    virtual void OnEndShowing();
    /// Raises OnStartHidingEvent; the object stays active while hiding.
    virtual void OnStartHiding();
    /// Deactivates this object, then raises OnEndHidingEvent.
    virtual void OnEndHiding();

    /// The screen that owns the view, or null before initialisation.
    UIBaseCanvas* BaseCanvas() const;
    /// The owning screen's manager, or null.
    UIBaseManager* BaseManager() const;
    /// The view's own rectangle (found at initialisation).
    Gv::UI::RectTransform* RectTr() const { return rectTr.Get(); }
    /// The transition on this object found at initialisation, or null.
    UIViewTransition* Transition() const;

protected:
    Gv::Handle<Gv::UI::RectTransform> rectTr;
    Gv::Handle<UIBaseCanvas> uiBaseCanvas;
    Gv::Handle<UIViewTransition> transition;
};

/// A full-screen view; its content is its own rectangle.
class UIPanelView : public UIBaseView {
    GRAVELIN_COMPONENT(UIPanelView)
public:
    void Initialize(UIBaseCanvas* uiCanvas) override;
    Gv::UI::RectTransform* Content() const { return content.Get(); }

protected:
    Gv::Handle<Gv::UI::RectTransform> content;
};

/// A pop-up: a dimming "Background" and a "Content" panel, both direct children of the view.
class UIPopupView : public UIBaseView {
    GRAVELIN_COMPONENT(UIPopupView)
public:
    /// Finds the "Background" and "Content" children (a later child of the same name wins), then
    /// runs the base steps, so the transition can read both.
    void Initialize(UIBaseCanvas* uiCanvas) override;

    Gv::UI::RectTransform* Background() const { return background.Get(); }
    void SetBackground(Gv::UI::RectTransform* r) { background = r; }
    Gv::UI::RectTransform* Content() const { return content.Get(); }
    void SetContent(Gv::UI::RectTransform* r) { content = r; }

private:
    Gv::Handle<Gv::UI::RectTransform> background;
    Gv::Handle<Gv::UI::RectTransform> content;
};

}  // namespace Quillfern::FrameworkUI
