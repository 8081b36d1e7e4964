#pragma once
// Internal to engine/fx: the per-frame steps of particle systems and trails. Simulation runs in
// Phase::Simulation with game time; drawing runs after the late updates, so the billboards and
// ribbons use the poses of the end of the frame.
#include "engine/core/ActiveList.h"
#include "engine/core/Engine.h"

namespace Gv {

class ParticleSystem;
class TrailRenderer;
struct DrawQueue;

class FxSystem {
public:
    /// The engine's one FxSystem, made (and hooked into the frame) on first use.
    static FxSystem& Of(Engine& engine);

    ActiveList<ParticleSystem> particleSystems;
    ActiveList<TrailRenderer> trails;

    /// Makes room in the draw queue for one more trail's ribbon of up to `points` points, when the
    /// trail is made: a frame that draws every trail made so far then appends without allocating.
    void ReserveRibbon(size_t points);

private:
    struct SimulateStep final : System {
        FxSystem* fx = nullptr;
        void Run(Engine& engine) override;
    };
    struct DrawStep final : System {
        FxSystem* fx = nullptr;
        void Run(Engine& engine) override;
    };
    SimulateStep simulate;
    DrawStep draw;
    DrawQueue* queue = nullptr;
    size_t ribbonPoints = 0;  // room made for the ribbons of every trail made
    size_t ribbons = 0;
};

}  // namespace Gv
