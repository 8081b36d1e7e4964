// Frame cost of CPU effects and animators: 20 looping particle systems near their maximum, 50 trails
// on moving objects and 30 animated rigs. Reports allocs_per_frame (goal 0 once warmed up).
#include <benchmark/benchmark.h>

#include "engine/EngineTypes.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/TrailRenderer.h"
#include "engine/render/DrawQueue.h"
#include "support/AllocCounter.h"

namespace {

// Builds a small animated scene in code and times it as one load. RunCycle makes a single looping
// clip and wraps it in a one-state controller, which BM_EffectsFrame gives to its 30 rigs. The
// frame lambda moves the trail objects, advances the engine and empties the draw queue, and serves
// both the warm-up and the timed loop, so both do the same work.
std::shared_ptr<Gv::AnimatorController> RunCycle() {
    auto clip = std::make_shared<Gv::AnimationClip>();
    clip->length = 0.8f;
    clip->loop = true;
    // These paths must match the names and nesting of the child objects that BM_EffectsFrame
    // creates under a rig.
    for (const char* bone : {"Hips", "Hips/LegL", "Hips/LegR"}) {
        Gv::ClipCurve c;
        c.path = bone;
        for (int k = 0; k <= 8; ++k)
            c.rotations.push_back({k * 0.1f, Gv::Quaternion::Euler(30.0f * (k % 2), 0, 0)});
        c.positions.push_back({0, {0, 1, 0}});
        c.positions.push_back({0.8f, {0, 1.1f, 0}});
        clip->curves.push_back(c);
    }
    auto ctrl = std::make_shared<Gv::AnimatorController>();
    Gv::AnimatorState run;
    run.name = "Run";
    run.clip.asset = clip;
    ctrl->states.push_back(run);
    ctrl->Resolve();
    return ctrl;
}

void BM_EffectsFrame(benchmark::State& state) {
    Gv::RegisterEngineTypes();
    Gv::Engine engine;
    engine.GetLog().SetEcho(false);
    Gv::Scene& scene = engine.ActiveScene();
    for (int i = 0; i < 20; ++i) {
        auto* ps = scene.CreateObject("Fx")->AddComponent<Gv::ParticleSystem>();
        // Emission balances this cap: 200 per second living 2.5 s gives 500 particles.
        ps->maxParticles = 500;
        ps->rateOverTime = 200;
        ps->startLifetime = 2.5f;
        ps->gravityModifier = 0.5f;
        ps->colorOverLifetime = ps->sizeOverLifetime = true;
        ps->Play();
    }
    std::vector<Gv::SceneObject*> movers;
    for (int i = 0; i < 50; ++i) {
        Gv::SceneObject* o = scene.CreateObject("Bullet");
        o->AddComponent<Gv::TrailRenderer>()->time = 0.5f;
        movers.push_back(o);
    }
    auto ctrl = RunCycle();
    for (int i = 0; i < 30; ++i) {
        Gv::SceneObject* rig = scene.CreateObject("Soldier");
        Gv::SceneObject* hips = scene.CreateObject("Hips", rig);
        scene.CreateObject("LegL", hips);
        scene.CreateObject("LegR", hips);
        rig->AddComponent<Gv::Animator>()->controller.asset = ctrl;
    }
    auto& queue = engine.Service<Gv::DrawQueue>();
    auto frame = [&] {
        // 0.3 units a frame is 18 a second, so a 0.5 s trail spans about 9 units.
        for (auto* o : movers) o->Translate({0.3f, 0, 0});
        engine.Frame(1.0f / 60);
        queue.Clear();  // what the renderer does once it has drawn
    };
    // 300 frames are 5 s, twice a particle's lifetime and ten times a trail's.
    for (int i = 0; i < 300; ++i) frame();  // warm up: buffers reach their steady size
    // Read once before the loop instead of per frame, so a lone allocation in 1000 frames still
    // shows, as 0.001.
    uint64_t before = Bench::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(Bench::AllocationCount() - before) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_EffectsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
