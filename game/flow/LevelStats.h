#pragma once
// How one attempt at a level went, counted while it is played and kept as it stood at its end: the
// kills, and the shots and hits of each weapon. A hit is a shot that hurt at least one enemy, counted
// for the weapon that fired it: a blast that catches a pack, or a barrel it sets off, counts once.
// The level counts; the end screens and the autoplay report read it.
#include <array>
#include <cstddef>

#include "game/combat/Arsenal.h"

namespace Quillfern::Gravelin {

struct LevelStats {
    static constexpr size_t WeaponCount = 3;

    int kills = 0;
    /// Per weapon, indexed by WeaponName.
    std::array<int, WeaponCount> shots{};
    std::array<int, WeaponCount> hits{};

    int Shots(WeaponName weapon) const { return shots[Index(weapon)]; }
    int Hits(WeaponName weapon) const { return hits[Index(weapon)]; }
    int TotalShots() const;
    int TotalHits() const;
    /// Hits ÷ shots over all weapons, 0..1; 0 before the first shot.
    float Accuracy() const;

    static size_t Index(WeaponName weapon) { return static_cast<size_t>(weapon); }
};

}  // namespace Quillfern::Gravelin
