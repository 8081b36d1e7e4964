/*
 * Holds the part of the transition base that needs no template: it stores the view with its two
 * end callbacks, reports at once where no animation is supplied, and stops running sequences.
 * Pop-up transitions also get their opacity groups here.
 */
#include "sdk/framework_ui/UIViewTransition.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "sdk/framework_ui/UIBaseView.h"

namespace Quillfern::FrameworkUI {

void UIViewTransition::Initialize(UIBaseView* v, std::function<void()> endShowing,
                                  std::function<void()> endHiding) {
    view = v;
    endShowingCallback = std::move(endShowing);
    endHidingCallback = std::move(endHiding);
}

UIBaseView* UIViewTransition::View() const {
    return view.Get();
}

void UIViewTransition::Show() {
    // Calling an empty std::function throws, so without a callback this does nothing.
    if (endShowingCallback) endShowingCallback();
}

void UIViewTransition::Hide() {
    if (endHidingCallback) endHidingCallback();
}

void UIViewTransition::KillShowingAnim() {
    // HideWith counts on false leaving the properties where they are, as its tweens start from the
    // current look.
    if (animShowingInstance.IsActive()) animShowingInstance.Kill(false);
}

void UIViewTransition::KillHidingAnim() {
    if (animHidingInstance.IsActive()) animHidingInstance.Kill(false);
}

Gv::UI::CanvasGroup* UIViewTransition::GroupOn(Gv::SceneObject* object) {
    if (!object) return nullptr;
    if (auto* g = object->GetComponent<Gv::UI::CanvasGroup>()) return g;
    return object->AddComponent<Gv::UI::CanvasGroup>();
}

void UIViewTransition::FindPopupGroups(UIBaseView* popupView, Gv::Handle<Gv::UI::CanvasGroup>& background,
                                       Gv::Handle<Gv::UI::CanvasGroup>& content) {
    // The cast gives null both for a null view and for another kind of view, so either case ends
    // in the error below.
    auto* popup = dynamic_cast<UIPopupView*>(popupView);
    Gv::UI::RectTransform* bg = popup ? popup->Background() : nullptr;
    Gv::UI::RectTransform* ct = popup ? popup->Content() : nullptr;
    if (!bg || !ct)
        GetEngine().GetLog().Error(std::string(GetType().name) + " on '" + Object().Name() +
                                   "': needs a UIPopupView with \"Background\" and \"Content\" children");
    // After the error the part that was found still gets its group; the missing one's handle is
    // set to null.
    background = GroupOn(bg ? &bg->Object() : nullptr);
    content = GroupOn(ct ? &ct->Object() : nullptr);
}

}  // namespace Quillfern::FrameworkUI
