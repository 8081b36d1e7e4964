#pragma once
// One live particle, as ParticleSystem::GetParticles hands it out and SetParticles takes it back.
#include "engine/core/Math.h"

namespace Gv {

struct Particle {
    /// In the system's simulation space (its object's local space, or the world).
    Vector3 position;
    Vector3 velocity;  // units per second, same space
    /// The particle's own colour and size; colour and size over lifetime multiply them when drawn.
    Color32 color{255, 255, 255, 255};
    float size = 1;
    float remainingLifetime = 0;  // seconds; at 0 or below the particle dies
    float startLifetime = 0;      // seconds it was born with

    /// Seconds lived over the whole lifetime, 0..1.
    float Age01() const {
        return startLifetime > 0 ? Mathf::Clamp01(1.0f - remainingLifetime / startLifetime) : 1.0f;
    }
};

}  // namespace Gv
