/*
 * Listens to the input manager's shared events while active: pointer down and up bracket aiming,
 * drag start and end bracket firing, and drag moves turn the rig. Each move works out the whole
 * rotation from the rest angles and the drag's start, so nothing accumulates between events. The
 * clamped offsets it stores seed the next drag.
 */
#include "game/combat/PlayerInputHandler.h"

#include "engine/core/SceneObject.h"
#include "game/combat/InputManager.h"
#include "game/combat/PlayerManager.h"
#include "game/combat/WeaponManager.h"
#include "sdk/tools/Helpers.h"

namespace Quillfern::Gravelin {

using Tools::Helpers;

namespace {
// Null when the manager or its weapons are missing; drags still turn the rig then.
WeaponManager* WeaponsOf(const Gv::Handle<PlayerManager>& manager) {
    PlayerManager* m = manager.Get();
    return m ? m->GetWeaponManager() : nullptr;
}
}  // namespace

void PlayerInputHandler::OnCreate() {
    manager = GetComponent<PlayerManager>();
    const Gv::Vector3 euler = Object().LocalEulerAngles();
    defaultYaw = euler.x;
    defaultPitch = euler.y;
}

void PlayerInputHandler::OnActivate() {
    InputManager::OnPointerUp.Subscribe<&PlayerInputHandler::InputManager_OnPointerUp>(this);
    InputManager::OnPointerDown.Subscribe<&PlayerInputHandler::InputManager_OnPointerDown>(this);
    InputManager::OnStartDrag.Subscribe<&PlayerInputHandler::InputManager_OnStartDrag>(this);
    InputManager::OnDrag.Subscribe<&PlayerInputHandler::InputManager_OnDrag>(this);
    InputManager::OnEndDrag.Subscribe<&PlayerInputHandler::InputManager_OnEndDrag>(this);
}

// The events are static and outlive this component, so each subscription made on activation needs
// its match here.
void PlayerInputHandler::OnDeactivate() {
    InputManager::OnPointerUp.Unsubscribe<&PlayerInputHandler::InputManager_OnPointerUp>(this);
    InputManager::OnPointerDown.Unsubscribe<&PlayerInputHandler::InputManager_OnPointerDown>(this);
    InputManager::OnStartDrag.Unsubscribe<&PlayerInputHandler::InputManager_OnStartDrag>(this);
    InputManager::OnDrag.Unsubscribe<&PlayerInputHandler::InputManager_OnDrag>(this);
    InputManager::OnEndDrag.Unsubscribe<&PlayerInputHandler::InputManager_OnEndDrag>(this);
}

void PlayerInputHandler::InputManager_OnPointerDown(const InputEventArgs&) {
    if (WeaponManager* w = WeaponsOf(manager)) w->StartAiming();
}

void PlayerInputHandler::InputManager_OnPointerUp(const InputEventArgs&) {
    if (WeaponManager* w = WeaponsOf(manager)) w->EndAiming();
}

void PlayerInputHandler::InputManager_OnStartDrag(const InputEventArgs& e) {
    if (WeaponManager* w = WeaponsOf(manager)) w->StartShot();
    startedPosition = e.ScreenPosition;
    // The last offsets in drag pixels, so that this drag continues from where the last one ended.
    screenOffset.y = Helpers::ToAnotherSystemValue(lastYaw, yawRange.x, yawRange.y, -HalfSpan, HalfSpan);
    screenOffset.x =
        Helpers::ToAnotherSystemValue(lastPitch, pitchRange.x, pitchRange.y, -HalfSpan, HalfSpan);
}

void PlayerInputHandler::InputManager_OnDrag(const InputEventArgs& e) {
    // Measured from the drag's start, so a finger past a limit must travel back over the excess
    // before the rig turns again.
    const Gv::Vector2 d = startedPosition - e.ScreenPosition;
    // With the default range, 80 pixels down gives d.y = 80 and a yaw of 1 degree.
    float yaw =
        Helpers::ToAnotherSystemValue(d.y + screenOffset.y, -HalfSpan, HalfSpan, yawRange.x, yawRange.y);
    yaw = Helpers::Clamp(yaw, yawRange.x, yawRange.y);
    // Horizontal travel is negated below: 80 pixels right from rest gives d.x = -80, a = -1, pitch
    // = 1. The next drag then starts with an offset of 80, so d.x = 0 gives pitch 1 again, without
    // a jump.
    const float a =
        Helpers::ToAnotherSystemValue(d.x - screenOffset.x, -HalfSpan, HalfSpan, pitchRange.x, pitchRange.y);
    const float pitch = Helpers::Clamp(-a, pitchRange.x, pitchRange.y);
    Object().SetLocalEulerAngles({defaultYaw + yaw, defaultPitch + pitch, 0});
    lastYaw = yaw;
    lastPitch = pitch;
}

void PlayerInputHandler::InputManager_OnEndDrag(const InputEventArgs&) {
    if (WeaponManager* w = WeaponsOf(manager)) w->EndShot();
}

}  // namespace Quillfern::Gravelin
