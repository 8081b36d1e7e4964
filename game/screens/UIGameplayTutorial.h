#pragma once
// The two-step drag hint shown while the player's record still asks for the tutorial: the first
// hint until a drag starts, the second until that drag ends, which clears the record's flag (in
// memory; the next save stores it). Which step shows is read from the hints' own active flags.
#include "engine/core/Handle.h"
#include "engine/data/Reflection.h"
#include "game/combat/InputManager.h"

namespace Quillfern::Gravelin {

class UIGameplayTutorial : public Gv::Component {
    GRAVELIN_COMPONENT(UIGameplayTutorial)
public:
    /// "Start dragging" hint; must start inactive (scene data).
    Gv::Handle<Gv::SceneObject> step01;
    /// "Release" hint; must start inactive (scene data).
    Gv::Handle<Gv::SceneObject> step02;

    static void Reflect(Gv::TypeBuilder<UIGameplayTutorial>& t) {
        t.Field("step01", &UIGameplayTutorial::step01).Field("step02", &UIGameplayTutorial::step02);
    }

    /// Step one becomes step two.
    void InputManager_OnStartDrag(const InputEventArgs& e);
    /// Step two ends the tutorial.
    void InputManager_OnEndDrag(const InputEventArgs& e);

protected:
    void OnActivate() override;
    void OnDeactivate() override;
};

}  // namespace Quillfern::Gravelin
