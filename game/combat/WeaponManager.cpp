/*
 * Routes aiming, dragging and switching to the one weapon in hand, finding what differs between
 * weapons in the rows of WeaponTable. Automatic fire and drag-end fire both pass through
 * FireIfLoaded, which checks the ammunition, shoots, spends and plays the sound. Until SetArsenal
 * has supplied an arsenal, aiming and firing do nothing, while switching works.
 */
#include "game/combat/WeaponManager.h"

#include "engine/core/SceneObject.h"
#include "game/combat/SniperWeapon.h"
#include "game/combat/SoundRequests.h"
#include "game/combat/Weapon.h"

namespace Quillfern::Gravelin {

// Null is refused first because a weapon left out of the data also reads as null, and its row
// would match.
const WeaponRow* WeaponManager::RowOf(const Weapon* weapon) const {
    if (!weapon) return nullptr;
    for (const WeaponRow& row : WeaponTable)
        if (row.weapon(*this) == weapon) return &row;
    return nullptr;
}

const WeaponRow* WeaponManager::RowOf(WeaponName name) {
    for (const WeaponRow& row : WeaponTable)
        if (row.name == name) return &row;
    return nullptr;
}

void WeaponManager::Initialize(Gv::Camera* cam, VCamsManager* vCamsManager) {
    for (const WeaponRow& row : WeaponTable)
        if (Weapon* w = row.weapon(*this); w && w != k40Weapon.Get()) w->Initialize(cam);
    // The sniper rifle is skipped in the loop above because its own Initialize also takes the
    // virtual camera, which is null here without a cameras manager.
    if (SniperWeapon* w = k40Weapon.Get())
        w->Initialize(cam, vCamsManager ? vCamsManager->SniperModeVCam() : nullptr);
    ActivateAk47Weapon();
}

void WeaponManager::ActivateAk47Weapon() {
    Activate(ak47Weapon.Get());
}
void WeaponManager::ActivateBazookaWeapon() {
    Activate(bazookaWeapon.Get());
}
void WeaponManager::ActivateK40Weapon() {
    Activate(k40Weapon.Get());
}

void WeaponManager::SetActiveWeapon(WeaponName weaponName) {
    if (const WeaponRow* row = RowOf(weaponName)) Activate(row->weapon(*this));
}

// A null choice hides all the weapons and leaves none in hand. The event comes last, so its
// listeners already see the new weapon shown and returned by ActiveWeapon.
void WeaponManager::Activate(Weapon* chosen) {
    // A scoped rifle put away closes its scope and restores the time scale.
    if (Weapon* current = activeWeapon.Get()) current->EndAiming();
    for (const WeaponRow& row : WeaponTable)
        if (Weapon* w = row.weapon(*this)) w->Object().SetActive(w == chosen);
    activeWeapon = chosen;
    OnWeaponActivated(chosen);
}

void WeaponManager::StartAiming() {
    Weapon* w = activeWeapon.Get();
    if (w && arsenal && arsenal->GetAmountByWeapon(w->Name()) > 0) w->StartAiming();
}

void WeaponManager::EndAiming() {
    if (Weapon* w = activeWeapon.Get()) w->EndAiming();
    // IsShooting reads this handle, so it is cleared together with the stop.
    if (shotCoroutine) {
        StopRoutine(shotCoroutine);
        shotCoroutine = {};
    }
}

void WeaponManager::StartShot() {
    const WeaponRow* row = RowOf(activeWeapon.Get());
    if (!row || row->fireMode != FireMode::WhileDragging) return;
    // A second drag start replaces the running loop, so two loops never fire side by side; the
    // cooldown starts over. The routine may hold the row by reference because the table is static.
    if (shotCoroutine) StopRoutine(shotCoroutine);
    shotCoroutine = StartRoutine(Co_AK47Shot(*row));
}

void WeaponManager::EndShot() {
    const WeaponRow* row = RowOf(activeWeapon.Get());
    if (row && row->fireMode == FireMode::OnDragEnd) FireIfLoaded(*row);
}

void WeaponManager::FireIfLoaded(const WeaponRow& row) {
    Weapon* w = activeWeapon.Get();
    if (!w || !arsenal || arsenal->GetAmountByWeapon(row.name) < 1) return;
    w->Shot();
    arsenal->Shot(row.name);
    SoundRequests::Play(row.shotSound);
}

Gv::Routine WeaponManager::Co_AK47Shot(const WeaponRow& row) {
    if (!activeWeapon) co_await Gv::NextFrame{};
    for (;;) {
        // Read afresh each round: the data may give the weapon in hand another cooldown.
        Weapon* w = activeWeapon.Get();
        // Waiting comes before firing: with a cooldown of 0.3, shots fall about 0.3 and 0.6 s
        // after the drag starts, and a finger lifted sooner fires none. Empty ammunition does not
        // end the loop; EndAiming does.
        co_await Gv::WaitForSeconds{w ? w->Cooldown : 0.3f};
        // The ammunition of the weapon that started the fire, whichever a switch may have put in hand since.
        FireIfLoaded(row);
    }
}

void WeaponManager::DisableAllWeapons() {
    for (const WeaponRow& row : WeaponTable)
        if (Weapon* w = row.weapon(*this)) w->Object().SetActive(false);
}

}  // namespace Quillfern::Gravelin
