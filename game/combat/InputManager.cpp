#include "game/combat/InputManager.h"

namespace Quillfern::Gravelin {

void InputManager::Raise(InputEvent& event, const Gv::UI::PointerEventData& e) {
    if (event.Empty()) return;
    InputEventArgs args;
    args.PointerId = e.pointerId;
    args.ScreenPosition = e.position;  // where the pointer is now, not where it was pressed
    event(args);
}

}  // namespace Quillfern::Gravelin
