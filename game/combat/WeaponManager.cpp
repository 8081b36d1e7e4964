#include "game/combat/WeaponManager.h"

#include "engine/core/SceneObject.h"
#include "game/combat/SniperWeapon.h"
#include "game/combat/SoundRequests.h"
#include "game/combat/Weapon.h"

namespace Quillfern::Gravelin {

void WeaponManager::Initialize(Gv::Camera* cam, VCamsManager* vCamsManager) {
    if (Weapon* w = ak47Weapon.Get()) w->Initialize(cam);
    if (Weapon* w = bazookaWeapon.Get()) w->Initialize(cam);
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
    switch (weaponName) {
        case WeaponName::Ak47:
            ActivateAk47Weapon();
            break;
        case WeaponName::Bazooka:
            ActivateBazookaWeapon();
            break;
        case WeaponName::M40:
            ActivateK40Weapon();
            break;
    }
}

void WeaponManager::Activate(Weapon* chosen) {
    // A scoped rifle put away closes its scope and restores the time scale.
    if (Weapon* current = activeWeapon.Get()) current->EndAiming();
    Weapon* all[] = {ak47Weapon.Get(), bazookaWeapon.Get(), k40Weapon.Get()};
    for (Weapon* w : all)
        if (w) w->Object().SetActive(w == chosen);
    activeWeapon = chosen;
    OnWeaponActivated(chosen);
}

void WeaponManager::StartAiming() {
    Weapon* w = activeWeapon.Get();
    if (w && arsenal && arsenal->GetAmountByWeapon(w->Name()) > 0) w->StartAiming();
}

void WeaponManager::EndAiming() {
    if (Weapon* w = activeWeapon.Get()) w->EndAiming();
    if (shotCoroutine) {
        StopRoutine(shotCoroutine);
        shotCoroutine = {};
    }
}

void WeaponManager::StartShot() {
    Weapon* w = activeWeapon.Get();
    if (!w || w != ak47Weapon.Get()) return;
    if (shotCoroutine) StopRoutine(shotCoroutine);
    shotCoroutine = StartRoutine(Co_AK47Shot());
}

void WeaponManager::EndShot() {
    Weapon* w = activeWeapon.Get();
    if (!w) return;
    if (w == bazookaWeapon.Get())
        FireIfLoaded(WeaponName::Bazooka, "BazookaShot");
    else if (w == k40Weapon.Get())
        FireIfLoaded(WeaponName::M40, "M40Shot");
}

void WeaponManager::FireIfLoaded(WeaponName name, const char* sound) {
    Weapon* w = activeWeapon.Get();
    if (!w || !arsenal || arsenal->GetAmountByWeapon(name) < 1) return;
    w->Shot();
    arsenal->Shot(name);
    SoundRequests::Play(sound);
}

Gv::Routine WeaponManager::Co_AK47Shot() {
    if (!activeWeapon) co_await Gv::NextFrame{};
    for (;;) {
        // Read afresh each round: the data may give the weapon in hand another cooldown.
        Weapon* w = activeWeapon.Get();
        co_await Gv::WaitForSeconds{w ? w->Cooldown : 0.3f};
        // The rifle's ammunition, whichever weapon a switch may have put in hand since.
        FireIfLoaded(WeaponName::Ak47, "Ak47Shot");
    }
}

void WeaponManager::DisableAllWeapons() {
    Weapon* all[] = {ak47Weapon.Get(), bazookaWeapon.Get(), k40Weapon.Get()};
    for (Weapon* w : all)
        if (w) w->Object().SetActive(false);
}

}  // namespace Quillfern::Gravelin
