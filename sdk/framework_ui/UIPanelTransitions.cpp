/*
 * Animates a panel's content between a shown and a hidden pose, by scale with a fade or by
 * anchored position. Show and Hide pass ShowWith and HideWith a function that fills a sequence,
 * with the tweens inserted at time 0 so that they run together. The state operations set a pose
 * directly, and hiding mirrors showing: it begins in the end state of Show and ends in its initial
 * state.
 */
#include "sdk/framework_ui/UIPanelTransitions.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "sdk/framework_ui/UIBaseView.h"
#include "sdk/framework_ui/UITweens.h"

namespace Quillfern::FrameworkUI {

namespace {
// The panel's content is its own rectangle; the panel stores it only after its transition has
// been initialised, so fall back to the rectangle itself until then.
Gv::UI::RectTransform* PanelContent(UIBaseView* v) {
    // The cast gives null for a null view as well as for a view that is not a panel, so callers
    // have to check the result.
    auto* panel = dynamic_cast<UIPanelView*>(v);
    if (!panel) return nullptr;
    return panel->Content() ? panel->Content() : panel->GetComponent<Gv::UI::RectTransform>();
}
}  // namespace

// --- scaling ---

void UIPanelSimpleScaling::Initialize(UIBaseView* v, std::function<void()> endShowing,
                                      std::function<void()> endHiding) {
    panelView = dynamic_cast<UIPanelView*>(v);
    Gv::UI::RectTransform* content = PanelContent(v);
    // The error does not stop initialisation; with no content, the state operations simply do
    // nothing.
    if (!content)
        GetEngine().GetLog().Error("UIPanelSimpleScaling on '" + Object().Name() +
                                   "': needs a UIPanelView with a rectangle");
    Gv::UI::CanvasGroup* group = GetComponent<Gv::UI::CanvasGroup>();
    // A group on this object wins; only when there is none is the content's object used.
    if (!group && content) group = GroupOn(&content->Object());
    cgContent = group;
    UIViewTransition::Initialize(v, std::move(endShowing), std::move(endHiding));
}

Gv::SceneObject* UIPanelSimpleScaling::ContentObject() const {
    // Looked up on each use, so it follows the panel once that has stored its own content.
    Gv::UI::RectTransform* c = PanelContent(panelView.Get());
    return c ? &c->Object() : nullptr;
}

void UIPanelSimpleScaling::InitialShowState() {
    if (auto* o = ContentObject()) o->SetLocalScale(hiddenScale);
}
void UIPanelSimpleScaling::EndShowState() {
    if (auto* o = ContentObject()) o->SetLocalScale(shownScale);
}
void UIPanelSimpleScaling::InitialHideState() {
    EndShowState();
}
void UIPanelSimpleScaling::EndHideState() {
    InitialShowState();
}

void UIPanelSimpleScaling::Show() {
    ShowWith([this](Gv::Sequence& s) {
        // The fade starts from the current opacity, since InitialShowState sets only the scale.
        s.Insert(0, UITweens::Fade(cgContent.Get(), 1, duration).SetEase(Gv::Ease::Linear));
        s.Insert(0, UITweens::Scale(ContentObject(), shownScale, duration).SetEase(showEase));
    });
}

void UIPanelSimpleScaling::Hide() {
    HideWith([this](Gv::Sequence& s) {
        s.Insert(0, UITweens::Fade(cgContent.Get(), 0, duration).SetEase(Gv::Ease::Linear));
        s.Insert(0, UITweens::Scale(ContentObject(), hiddenScale, duration).SetEase(hideEase));
    });
}

// --- moving ---

Gv::UI::RectTransform* UIPanelSimpleMoving::Content() const {
    // Uses the view kept by the base class, so there is no content to move until Initialize has
    // run.
    return PanelContent(view.Get());
}

void UIPanelSimpleMoving::InitialShowState() {
    if (auto* c = Content()) c->anchoredPosition = hidenAnchoredPosition;
}
void UIPanelSimpleMoving::EndShowState() {
    if (auto* c = Content()) c->anchoredPosition = shownAnchoredPosition;
}
void UIPanelSimpleMoving::InitialHideState() {
    EndShowState();
}
void UIPanelSimpleMoving::EndHideState() {
    InitialShowState();
}

void UIPanelSimpleMoving::Show() {
    ShowWith([this](Gv::Sequence& s) {
        // The target is absolute: with the defaults, content placed at y 2048 by InitialShowState
        // travels to y 0.
        s.Insert(0, UITweens::AnchorPos(Content(), shownAnchoredPosition, duration).SetEase(showPanelEase));
    });
}

void UIPanelSimpleMoving::Hide() {
    HideWith([this](Gv::Sequence& s) {
        s.Insert(0, UITweens::AnchorPos(Content(), hidenAnchoredPosition, duration).SetEase(hidePanelEase));
    });
}

}  // namespace Quillfern::FrameworkUI
