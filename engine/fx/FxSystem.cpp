/*
 * Hooks two steps into the engine's frame: one advances the registered particle systems and
 * trails, the other appends them to the draw queue. Components reach the lists through Of, which
 * creates the service on the first call.
 */
#include "engine/fx/FxSystem.h"

#include <algorithm>

#include "engine/fx/ParticleSystem.h"
#include "engine/fx/TrailRenderer.h"
#include "engine/render/DrawQueue.h"

namespace Gv {

FxSystem& FxSystem::Of(Engine& engine) {
    if (auto* s = engine.Get<FxSystem>()) return *s;
    DrawQueue& queue = engine.Service<DrawQueue>();
    auto& s = engine.EmplaceService<FxSystem>();
    s.queue = &queue;
    s.simulate.fx = &s;
    s.draw.fx = &s;
    engine.AddSystem(SystemRank::Particles, &s.simulate);
    engine.AddSystem(SystemRank::ParticleDraw, &s.draw);
    return s;
}

void FxSystem::ReserveRibbon(size_t points) {
    // The totals only grow, so a trail that is resized or goes away keeps its old share.
    ribbonPoints += points;
    ++ribbons;
    auto grow = [](auto& list, size_t want) {
        // Growing by at least half spares a reallocation per trail: capacity 100 and a want of 101
        // reserve 150.
        if (list.capacity() < want) list.reserve(std::max(want, list.capacity() + list.capacity() / 2));
    };
    grow(queue->ribbonPoints, ribbonPoints);
    grow(queue->ribbonStarts, ribbons);
}

void FxSystem::SimulateStep::Run(Engine& engine) {
    float dt = engine.GetTime().deltaTime;
    fx->particleSystems.ForEach([dt](ParticleSystem& p) { p.Simulate(dt); });
    fx->trails.ForEach([dt](TrailRenderer& t) { t.Simulate(dt); });
}

void FxSystem::DrawStep::Run(Engine&) {
    DrawQueue& q = *fx->queue;
    fx->particleSystems.ForEach([&q](ParticleSystem& p) { p.Draw(q); });
    fx->trails.ForEach([&q](TrailRenderer& t) { t.Draw(q); });
}

}  // namespace Gv
