#pragma once
// The rig's three weapons: keeps one in hand, switches on request, and turns the touch gestures into
// aiming and shots against the level's ammunition. The assault rifle fires every `Cooldown` of game
// time while the finger drags; the bazooka and the sniper rifle fire once when the drag ends;
// pressing starts aiming, lifting ends it. An empty magazine refuses silently. What the game knows
// of each weapon by identity (its name, where the manager keeps it, how it fires, its shot's sound,
// its card) is one row of WeaponTable below; everything that walks the weapons reads that table.
#include <memory>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/data/Reflection.h"
#include "game/combat/Arsenal.h"
#include "game/combat/SniperWeapon.h"
#include "game/enemies/VCamsManager.h"

namespace Quillfern::Gravelin {

class WeaponManager;

/// How a weapon fires: every `Cooldown` while the finger drags, or one shot when the drag ends.
enum class FireMode { WhileDragging, OnDragEnd };

/// One weapon of the rig.
struct WeaponRow {
    WeaponName name;
    /// The name as written in reports ("Ak47").
    std::string_view text;
    /// Where a manager keeps it (null when its data leaves it out).
    Weapon* (*weapon)(const WeaponManager& manager);
    FireMode fireMode;
    /// The sound played by each shot.
    std::string_view shotSound;
    /// The object name of its card on the heads-up display (the root of its card template).
    std::string_view card;
};

class WeaponManager : public Gv::Component {
    GRAVELIN_COMPONENT(WeaponManager)
public:
    /// Raised after every weapon switch, with the weapon now in hand.
    inline static Gv::Event<Weapon*> OnWeaponActivated;

    Weapon* ActiveWeapon() const { return activeWeapon.Get(); }
    /// The row of one of this manager's weapons, or null.
    const WeaponRow* RowOf(const Weapon* weapon) const;
    /// The row of a weapon name, or null for a value that names none.
    static const WeaponRow* RowOf(WeaponName name);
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
    /// Fires the weapon in hand if `row`'s weapon has ammunition, then spends it and plays its sound.
    void FireIfLoaded(const WeaponRow& row);
    /// Automatic fire for the weapon of `row`, one shot every cooldown of the weapon in hand.
    Gv::Routine Co_AK47Shot(const WeaponRow& row);

    Gv::Handle<Weapon> ak47Weapon;
    Gv::Handle<Weapon> bazookaWeapon;
    Gv::Handle<SniperWeapon> k40Weapon;
    Gv::Handle<Weapon> activeWeapon;
    Gv::RoutineHandle shotCoroutine;
    std::shared_ptr<Arsenal> arsenal;
};

/// The rig's weapons, one row each, in the order of their cards.
inline constexpr WeaponRow WeaponTable[] = {
    {WeaponName::Ak47, "Ak47", [](const WeaponManager& m) { return m.AK47(); }, FireMode::WhileDragging,
     "Ak47Shot", "CardAk47"},
    {WeaponName::Bazooka, "Bazooka", [](const WeaponManager& m) { return m.Bazooka(); }, FireMode::OnDragEnd,
     "BazookaShot", "CardBazooka"},
    {WeaponName::M40, "M40", [](const WeaponManager& m) -> Weapon* { return m.K40(); }, FireMode::OnDragEnd,
     "M40Shot", "CardM40"},
};

}  // namespace Quillfern::Gravelin
