#pragma once
// The two-step drag hint shown while the player's record still asks for the tutorial: the first
// hint until a drag starts, the second until that drag ends, which clears the record's flag (in
// memory; the next save stores it). Which step shows is read from the hints' own active flags.
// The second hint says how the weapon in hand fires: the rifle while the drag goes on, the others
// when it ends.
#include "engine/core/Handle.h"
#include "engine/data/Reflection.h"
#include "game/combat/InputManager.h"
#include "game/combat/WeaponManager.h"

namespace Quillfern::Gravelin {

class UIGameplayTutorial : public Gv::Component {
    GRAVELIN_COMPONENT(UIGameplayTutorial)
public:
    /// "Start dragging" hint; must start inactive (scene data).
    Gv::Handle<Gv::SceneObject> step01;
    /// "Release" hint, for weapons that fire when the drag ends; must start inactive (scene data).
    Gv::Handle<Gv::SceneObject> step02;
    /// "Keep dragging" hint, for weapons that fire while dragging (none: step02 for every weapon);
    /// must start inactive (scene data).
    Gv::Handle<Gv::SceneObject> step02WhileDragging;

    static void Reflect(Gv::TypeBuilder<UIGameplayTutorial>& t) {
        t.Field("step01", &UIGameplayTutorial::step01)
            .Field("step02", &UIGameplayTutorial::step02)
            .Field("step02WhileDragging", &UIGameplayTutorial::step02WhileDragging);
    }

    /// Step one becomes step two.
    void InputManager_OnStartDrag(const InputEventArgs& e);
    /// Step two ends the tutorial.
    void InputManager_OnEndDrag(const InputEventArgs& e);
    void WeaponManager_OnWeaponActivated(Weapon* weapon);

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    /// The second hint shown (or to show) for the weapon in hand.
    Gv::SceneObject* SecondStep() const;
    /// How the weapon in hand fires; the rig starts with the first weapon of the table.
    FireMode fireMode = WeaponTable[0].fireMode;
};

}  // namespace Quillfern::Gravelin
