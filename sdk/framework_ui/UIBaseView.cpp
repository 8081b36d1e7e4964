/*
 * Drives a view through showing and hiding. Show and Hide raise the start step themselves, then
 * either hand over to the transition, which got the end steps as callbacks in Initialize, or run
 * the end step directly. Both routes therefore finish in the same virtual methods, and the owning
 * screen follows along through the events.
 */
#include "sdk/framework_ui/UIBaseView.h"

#include "engine/core/SceneObject.h"
#include "sdk/framework_ui/UIBaseCanvas.h"
#include "sdk/framework_ui/UIViewTransition.h"

namespace Quillfern::FrameworkUI {

namespace {
const Gv::EventArgs noArgs;
}

void UIBaseView::Initialize(UIBaseCanvas* uiCanvas) {
    uiBaseCanvas = uiCanvas;
    transition = GetComponent<UIViewTransition>();
    // The actions call through the virtual steps, so derived views' overrides run.
    if (UIViewTransition* t = transition.Get())
        t->Initialize(
            this, [this] { OnEndShowing(); }, [this] { OnEndHiding(); });
    rectTr = GetComponent<Gv::UI::RectTransform>();
}

UIBaseCanvas* UIBaseView::BaseCanvas() const {
    return uiBaseCanvas.Get();
}
UIViewTransition* UIBaseView::Transition() const {
    return transition.Get();
}

// Null both before initialisation and after the owning screen is destroyed, since the handle then
// reads empty.
UIBaseManager* UIBaseView::BaseManager() const {
    UIBaseCanvas* c = uiBaseCanvas.Get();
    return c ? c->BaseManager() : nullptr;
}

void UIBaseView::Show() {
    UIViewTransition* t = transition.Get();  // noted before any handler runs
    OnStartShowing();
    if (t)
        t->Show();
    else
        OnEndShowing();
}

void UIBaseView::Hide() {
    UIViewTransition* t = transition.Get();
    // Handlers of the start event run here, before the transition begins to hide anything.
    OnStartHiding();
    if (t)
        t->Hide();
    else
        OnEndHiding();
}

void UIBaseView::OnStartShowing() {
    // Activation comes before the event, so handlers see a view that is already active.
    Object().SetActive(true);
    OnStartShowingEvent.Invoke(this, noArgs);
}

void UIBaseView::OnEndShowing() {
    OnEndShowingEvent.Invoke(this, noArgs);
}

void UIBaseView::OnStartHiding() {
    OnStartHidingEvent.Invoke(this, noArgs);
}

void UIBaseView::OnEndHiding() {
    // The view is off before the event goes out; the screen may switch itself off in response to
    // this very report.
    Object().SetActive(false);
    OnEndHidingEvent.Invoke(this, noArgs);
}

void UIPanelView::Initialize(UIBaseCanvas* uiCanvas) {
    UIBaseView::Initialize(uiCanvas);
    // The same lookup as the base makes for rectTr, so for a panel both handles refer to the same
    // rectangle.
    content = GetComponent<Gv::UI::RectTransform>();
}

void UIPopupView::Initialize(UIBaseCanvas* uiCanvas) {
    // Before the base steps: pop-up transitions read both parts in their own Initialize.
    const int count = Object().ChildCount();
    // The loop does not stop at a match, as two different names are sought and other children may
    // lie between them.
    for (int i = 0; i < count; ++i) {
        Gv::SceneObject* child = Object().GetChild(i);
        if (child->Name() == "Background")
            background = child->GetComponent<Gv::UI::RectTransform>();
        else if (child->Name() == "Content")
            content = child->GetComponent<Gv::UI::RectTransform>();
    }
    UIBaseView::Initialize(uiCanvas);
}

}  // namespace Quillfern::FrameworkUI
