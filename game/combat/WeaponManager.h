#pragma once
// The rig's three weapons: keeps one in hand, switches on request, and turns the touch gestures into
// aiming and shots against the level's ammunition. The assault rifle fires every `Cooldown` of game
// time while the finger drags; the bazooka and the sniper rifle fire once when the drag ends;
// pressing starts aiming, lifting ends it. An empty magazine refuses silently.
#include <memory>

#include "engine/core/Event.h"
#include "engine/data/Reflection.h"
#include "game/combat/Arsenal.h"
#include "game/combat/SniperWeapon.h"
#include "game/enemies/VCamsManager.h"

namespace Quillfern::Gravelin {

class WeaponManager : public Gv::Component {
    GRAVELIN_COMPONENT(WeaponManager)
public:
    /// Raised after every weapon switch, with the weapon now in hand.
    inline static Gv::Event<Weapon*> OnWeaponActivated;

    Weapon* ActiveWeapon() const { return activeWeapon.Get(); }
    Weapon* AK47() const { return ak47Weapon.Get(); }
    Weapon* Bazooka() const { return bazookaWeapon.Get(); }
    SniperWeapon* K40() const { return k40Weapon.Get(); }
    /// The ammunition counted against; null until the game starts.
    Arsenal* GetArsenal() const { return arsenal.get(); }

    /// Prepares the three weapons (the sniper rifle with the level's sniper-mode virtual camera) and
    /// takes the assault rifle in hand.
    void Initialize(Gv::Camera* cam, VCamsManager* vCamsManager);
    /// The level's current ammunition, shared with the level that owns it.
    void SetArsenal(std::shared_ptr<Arsenal> current) { arsenal = std::move(current); }

    /// Weapon switches: end the aim of the weapon in hand, show only the chosen one, raise
    /// OnWeaponActivated. Running automatic fire goes on.
    void ActivateAk47Weapon();
    void ActivateBazookaWeapon();
    void ActivateK40Weapon();
    /// Switches by name; a value naming no weapon does nothing.
    void SetActiveWeapon(WeaponName weaponName);

    /// Finger down: aim with the weapon in hand if it has ammunition.
    void StartAiming();
    /// Finger up: end the aim (always) and stop automatic fire.
    void EndAiming();
    /// Drag start: automatic fire when the assault rifle is in hand.
    void StartShot();
    /// Drag end: one shot of the bazooka or the sniper rifle, ammunition allowing.
    void EndShot();
    /// Hides the three weapons; nothing else changes.
    void DisableAllWeapons();

    /// Whether automatic fire is running.
    bool IsShooting() const { return static_cast<bool>(shotCoroutine); }

    static void Reflect(Gv::TypeBuilder<WeaponManager>& t) {
        t.Field("ak47Weapon", &WeaponManager::ak47Weapon)
            .Field("bazookaWeapon", &WeaponManager::bazookaWeapon)
            .Field("k40Weapon", &WeaponManager::k40Weapon);
    }

private:
    void Activate(Weapon* chosen);
    /// Fires the weapon in hand if `name` has ammunition, then spends it and plays `sound`.
    void FireIfLoaded(WeaponName name, const char* sound);
    Gv::Routine Co_AK47Shot();

    Gv::Handle<Weapon> ak47Weapon;
    Gv::Handle<Weapon> bazookaWeapon;
    Gv::Handle<SniperWeapon> k40Weapon;
    Gv::Handle<Weapon> activeWeapon;
    Gv::RoutineHandle shotCoroutine;
    std::shared_ptr<Arsenal> arsenal;
};

}  // namespace Quillfern::Gravelin
