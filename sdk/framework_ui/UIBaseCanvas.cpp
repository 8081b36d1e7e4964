/*
 * Ties a screen's active state to the events of its views. Initialize gathers the views under
 * "Root" and subscribes to them; from then on a starting view switches the screen object on, and
 * finished hidings are counted until they match the number of views. Show and Hide only pass the
 * request on to the views, and the switching comes back through the events.
 */
#include "sdk/framework_ui/UIBaseCanvas.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "sdk/framework_ui/UIBaseManager.h"
#include "sdk/framework_ui/UIBaseView.h"

namespace Quillfern::FrameworkUI {

void UIBaseCanvas::Initialize(UIBaseManager* manager) {
    uiManager = manager;
    for (int i = 0; i < Object().ChildCount(); ++i) {
        Gv::SceneObject* child = Object().GetChild(i);
        if (child->Name() == "Root") {
            root = child->GetComponent<Gv::UI::RectTransform>();
            if (!root)
                GetEngine().GetLog().Error("UIBaseCanvas '" + Object().Name() +
                                           "': \"Root\" has no RectTransform");
            // The search ends at the first child with this name, even when it has no
            // RectTransform; in that case the missing-root error below is logged as well.
            break;
        }
    }
    views.clear();
    if (Gv::UI::RectTransform* r = root.Get()) {
        for (UIBaseView* v : r->Object().GetComponentsInChildren<UIBaseView>(true)) views.emplace_back(v);
    } else {
        GetEngine().GetLog().Error(
            "UIBaseCanvas '" + Object().Name() +
            "': no direct child named \"Root\" with a rectangle; the screen has no views");
    }
    canvas = GetComponent<Gv::UI::Canvas>();
    for (size_t i = 0; i < views.size(); ++i) {
        UIBaseView* v = views[i].Get();
        if (!v) continue;
        // The view is set up before the screen subscribes, so events it might raise during its own
        // Initialize do not reach the handlers here.
        v->Initialize(this);
        v->OnStartShowingEvent.Subscribe<&UIBaseCanvas::View_OnStartShowing>(this);
        v->OnEndHidingEvent.Subscribe<&UIBaseCanvas::View_OnEndHiding>(this);
    }
}

UIBaseManager* UIBaseCanvas::BaseManager() const {
    return uiManager.Get();
}

void UIBaseCanvas::Show() {
    for (size_t i = 0; i < views.size(); ++i)
        if (UIBaseView* v = views[i].Get()) v->Show();
}

// Views without a transition report the end of hiding inside this loop, so the screen can already
// be off when Hide returns.
void UIBaseCanvas::Hide() {
    for (size_t i = 0; i < views.size(); ++i)
        if (UIBaseView* v = views[i].Get()) v->Hide();
}

Gv::UI::Canvas* UIBaseCanvas::Canvas() {
    if (!canvas) canvas = GetComponent<Gv::UI::Canvas>();
    return canvas.Get();
}

void UIBaseCanvas::OnDestroy() {
    for (auto& h : views)
        if (UIBaseView* v = h.Get()) {
            v->OnStartShowingEvent.UnsubscribeAll(this);
            v->OnEndHidingEvent.UnsubscribeAll(this);
        }
}

// Runs inside the view's own start of showing, before its transition starts, so the screen is on
// by the time the animation begins. Resetting the count drops reports from a hiding that was
// interrupted.
void UIBaseCanvas::View_OnStartShowing(Gv::Sender, const Gv::EventArgs&) {
    countHidingViews = 0;
    Object().SetActive(true);
}

void UIBaseCanvas::View_OnEndHiding(Gv::Sender, const Gv::EventArgs&) {
    ++countHidingViews;
    // With three views, the first two reports leave the screen on and the third switches it off.
    if (countHidingViews == static_cast<int>(views.size())) Object().SetActive(false);
}

}  // namespace Quillfern::FrameworkUI
