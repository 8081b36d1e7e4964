/*
 * Turns the particle system's live particles into UI quads each time the graphic is populated. The
 * particles are copied into a reused buffer, then each one gets a position, a tint and a spin
 * worked out from its age and its index in that buffer. No state is kept per particle, so the same
 * particles always give the same quads.
 */
#include "game/screens/UIParticleImage.h"

#include <cmath>
#include <span>

#include "engine/core/SceneObject.h"
#include "engine/fx/ParticleSystem.h"

namespace Quillfern::Gravelin {

void UIParticleImage::Populate(std::vector<Gv::UiQuad>& out, const Gv::UI::DrawContext& context) {
    auto* system = Object().GetComponent<Gv::ParticleSystem>();
    if (!system) return;
    // The buffer only grows, so a raised maxParticles is picked up here and a lowered one costs no
    // new allocation.
    if (buffer.size() < static_cast<size_t>(system->maxParticles))
        buffer.resize(static_cast<size_t>(system->maxParticles));
    int n = system->GetParticles(std::span<Gv::Particle>(buffer));
    const bool world = system->simulationSpace == Gv::SimulationSpace::World;
    const Gv::Matrix4x4 toWorld = Object().LocalToWorldMatrix();
    for (int i = 0; i < n; ++i) {
        const Gv::Particle& p = buffer[static_cast<size_t>(i)];
        // Particles simulated in world space are already placed; the others are relative to this
        // object and need its matrix.
        Gv::Vector3 at = world ? p.position : toWorld.MultiplyPoint(p.position);
        float age = p.Age01();
        // The modulo repeats the list: with three colours, particle 4 takes colour 1. An empty
        // list must be caught first, as it would mean a modulo by zero.
        Gv::Color tint = colors.empty() ? Gv::Color::White() : colors[static_cast<size_t>(i) % colors.size()];
        tint = tint * color;
        if (system->colorOverLifetime) {
            Gv::Color over = system->colorStart + (system->colorEnd - system->colorStart) * age;
            tint = tint * over;
        }
        tint.a *= context.alpha;
        float half = p.size * 0.5f * context.scaleFactor;
        // Each particle spins at its own rate and flutters (narrows) as it turns.
        float angle = (p.startLifetime - p.remainingLifetime) * spin * 6.2831853f * (0.5f + (i % 7) / 7.0f);
        float c = std::cos(angle), s = std::sin(angle);
        // Stays between 0.35 and 1, so a quad never narrows to nothing; adding the index puts the
        // particles out of step.
        float flutter = 0.35f + 0.65f * std::fabs(std::cos(angle * 0.7f + i));
        Gv::UiQuad q;
        const Gv::Vector2 local[4] = {{-half, -half * flutter},
                                      {-half, half * flutter},
                                      {half, half * flutter},
                                      {half, -half * flutter}};
        for (int k = 0; k < 4; ++k)
            q.corners[k] = {at.x + local[k].x * c - local[k].y * s, at.y + local[k].x * s + local[k].y * c};
        q.color = tint;
        q.clip = context.clip;
        out.push_back(q);
    }
}

}  // namespace Quillfern::Gravelin
