/*
 * Runs the click callbacks only while the component is active and both its own flag and its groups
 * allow it.
 */
#include "engine/ui/Button.h"

#include "engine/ui/CanvasGroup.h"

namespace Gv::UI {

bool Button::IsInteractable() const {
    return interactable && GroupState::Of(Object()).interactable;
}

void Button::OnPointerClick(PointerEventData&) {
    if (IsActiveAndEnabled() && IsInteractable()) onClick.Invoke();
}

}  // namespace Gv::UI
