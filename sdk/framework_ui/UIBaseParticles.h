#pragma once
// Particle flights across the UI: every live particle of an effect flies along its own quadratic
// Bézier path (start S, control point S + offset, end E) in the x–y plane while its colour blends
// towards a target colour; at the end the particles are put exactly on their targets, the effect is
// stopped and its object switched off, and a callback runs.
#include <functional>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/data/Reflection.h"

namespace Gv {
class ParticleSystem;
}

namespace Quillfern::FrameworkUI {

/// The start and end positions and colours of a flight, bundled for callers. Holds views of the
/// caller's arrays (nothing is copied): they must outlive the record.
class ParticlesArgs {
public:
    ParticlesArgs(std::span<const Gv::Vector3> startPos, std::span<const Gv::Vector3> endPos,
                  std::span<const Gv::Color32> startColors, std::span<const Gv::Color32> endColors)
        : StartPos(startPos), EndPos(endPos), StartColors(startColors), EndColors(endColors) {}

    const std::span<const Gv::Vector3> StartPos;
    const std::span<const Gv::Vector3> EndPos;
    const std::span<const Gv::Color32> StartColors;
    const std::span<const Gv::Color32> EndColors;

    /// The number of start positions.
    int ParticlesCount() const { return static_cast<int>(StartPos.size()); }
};

class UIBaseParticles : public Gv::Component {
    GRAVELIN_COMPONENT(UIBaseParticles)
public:
    /// The flight of `particlesCount` live particles of `system` to `finishPositions` and
    /// `finishColors` (at least `particlesCount` entries each) over `duration` seconds of game
    /// time, bent by `offset`; `callback` (may be empty) runs once at the end. Not started: start it
    /// on any component (one step per frame, at the end of the frame). A stopped flight leaves the
    /// particles where they are and never runs the callback; so does one whose effect is destroyed.
    /// A duration of 0 or less places the particles at once, before the first wait. A flight whose
    /// finish arrays are shorter than `particlesCount` is refused: an error naming the lengths is
    /// logged, nothing moves and the callback never runs.
    static Gv::Routine CurveMovement(Gv::ParticleSystem* system, int particlesCount, Gv::Vector3 offset,
                                     std::vector<Gv::Vector3> finishPositions,
                                     std::vector<Gv::Color32> finishColors, float duration,
                                     std::function<void()> callback);
};

}  // namespace Quillfern::FrameworkUI
