#pragma once
// Ammunition of one level: a count per weapon, spent shot by shot, with an event after every change.
#include <cstdint>

#include "engine/core/Event.h"
#include "engine/data/Reflection.h"

namespace Quillfern::Gravelin {

/// The three weapons of the rig, by the numbers the data files use.
enum class WeaponName : int32_t { Ak47 = 0, Bazooka = 1, M40 = 2 };

/// Whose count changed, and the count after the change.
class AmountHasChangedEventArgs : public Gv::EventArgs {
public:
    AmountHasChangedEventArgs(WeaponName weapon, int32_t amount) : Weapon(weapon), Amount(amount) {}
    const WeaponName Weapon;
    const int32_t Amount;
};

class Arsenal {
    GRAVELIN_RECORD(Arsenal)
public:
    Arsenal() = default;
    /// Copies the three counts; the copy starts with no listeners.
    Arsenal(const Arsenal& other);
    Arsenal& operator=(const Arsenal& other);

    int32_t ak47Amount = 0;
    int32_t bazookaAmount = 0;
    int32_t m40Amount = 0;

    /// Raised after every change of a count, with this arsenal as sender.
    Gv::EventHandler<AmountHasChangedEventArgs> OnAmountHasChanged;

    int32_t AK47Amount() const { return ak47Amount; }
    int32_t BazookaAmount() const { return bazookaAmount; }
    int32_t M40Amount() const { return m40Amount; }

    /// Spends one shot of `weapon` (no floor at zero: callers check first); any other value does nothing.
    void Shot(WeaponName weapon);
    /// The weapon's count; 0 for a value that names no weapon.
    int32_t GetAmountByWeapon(WeaponName weapon) const;

    static void Reflect(Gv::TypeBuilder<Arsenal>& t) {
        t.Field("ak47Amount", &Arsenal::ak47Amount)
            .Field("bazookaAmount", &Arsenal::bazookaAmount)
            .Field("m40Amount", &Arsenal::m40Amount);
    }

private:
    int32_t* Count(WeaponName weapon);
};

}  // namespace Quillfern::Gravelin
