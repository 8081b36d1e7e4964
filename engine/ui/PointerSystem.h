#pragma once
// The pointer system: turns raw pointer events into UI events on the widgets they hit. A press
// goes to the first press receiver above the widget hit; moving past the drag threshold while
// pressed starts a drag on the first drag receiver; releasing sends release, then click (when
// released over the object that took the press), then drag end.
#include <vector>

#include "engine/core/Input.h"
#include "engine/ui/PointerEvents.h"

namespace Gv {
class Engine;
}

namespace Gv::UI {

class UiSystem;

class PointerSystem {
public:
    PointerSystem(Engine& engine, UiSystem& ui) : engine(engine), ui(ui) {}

    /// Distance in pixels a pressed pointer must move from its press position before a drag starts.
    float dragThreshold = 10;

    /// Dispatches raw events in order. With multi-touch off, only the first pointer pressed while
    /// none is down is followed until it is released; other pointers are ignored.
    void Process(const std::vector<PointerEvent>& events);
    /// The state of a pressed pointer, or null.
    const PointerEventData* Pressed(int pointerId) const;

private:
    struct Tracked {
        PointerEventData data;
        bool active = false;
    };
    Tracked* Find(int pointerId);
    void Press(int pointerId, Vector2 position);
    void Move(Tracked& t, Vector2 position);
    void Release(Tracked& t, Vector2 position);
    SceneObject* HitObject(Vector2 position);

    Engine& engine;
    UiSystem& ui;
    std::vector<Tracked> pointers;  // kept, so steady frames do not allocate
};

}  // namespace Gv::UI
