#pragma once
// A clickable widget: a click (press and release on it) runs its onClick callbacks while it is
// interactable and no opacity group above it turns interaction off.
#include "engine/core/Event.h"
#include "engine/data/Reflection.h"
#include "engine/ui/PointerEvents.h"

namespace Gv::UI {

class Button : public Component, public IPointerClickHandler {
    GRAVELIN_COMPONENT(Button)
public:
    bool interactable = true;
    /// Raised on every accepted click, in subscription order.
    Event<> onClick;

    static void Reflect(TypeBuilder<Button>& t) { t.Field("interactable", &Button::interactable); }

    /// Its own flag and the opacity groups above allow clicks.
    bool IsInteractable() const;
    void OnPointerClick(PointerEventData& e) override;
};

}  // namespace Gv::UI
