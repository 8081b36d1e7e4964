/*
 * Finds a weapon's counter through one switch, Count, used for both spending and reading, so a new
 * weapon needs a case there and a line in both copy operations.
 */
#include "game/combat/Arsenal.h"

namespace Quillfern::Gravelin {

Arsenal::Arsenal(const Arsenal& other)
    : ak47Amount(other.ak47Amount), bazookaAmount(other.bazookaAmount), m40Amount(other.m40Amount) {}

Arsenal& Arsenal::operator=(const Arsenal& other) {
    // Listeners belong to this instance; only the counts are taken over.
    ak47Amount = other.ak47Amount;
    bazookaAmount = other.bazookaAmount;
    m40Amount = other.m40Amount;
    return *this;
}

int32_t* Arsenal::Count(WeaponName weapon) {
    switch (weapon) {
        case WeaponName::Ak47:
            return &ak47Amount;
        case WeaponName::Bazooka:
            return &bazookaAmount;
        case WeaponName::M40:
            return &m40Amount;
    }
    return nullptr;
}

void Arsenal::Shot(WeaponName weapon) {
    int32_t* count = Count(weapon);
    if (!count) return;
    // A count of 0 becomes -1 here.
    --*count;
    // The event arguments are built only when someone listens.
    if (!OnAmountHasChanged.Empty()) OnAmountHasChanged(this, AmountHasChangedEventArgs(weapon, *count));
}

int32_t Arsenal::GetAmountByWeapon(WeaponName weapon) const {
    // The cast lets a const method share Count; the result is only read.
    const int32_t* count = const_cast<Arsenal*>(this)->Count(weapon);
    return count ? *count : 0;
}

}  // namespace Quillfern::Gravelin
