// Frame cost of the engine core: objects with an updating component and a running routine each,
// heap allocations per steady frame, and frames that spawn and despawn 32 objects from a warm pool.
#include <benchmark/benchmark.h>

#include "engine/EngineTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Template.h"
#include "engine/pool/ObjectPool.h"
#include "support/AllocCounter.h"

namespace {

using namespace Gv;

// Measures whole engine frames under two loads built from the same component, whose Update and
// endless coroutine give a frame its work. Both benchmarks build their own engine, run a few
// frames outside the timed loop so that start-up allocations stay out of the result, then read the
// allocation counter before and after the work of an iteration and add up the differences.
class Spinner : public Component {
    GRAVELIN_COMPONENT(Spinner)
public:
    float angle = 0;
    int ticks = 0;
    Routine Tick() {
        for (;;) {
            // The loop has no exit, so the suspension below is what hands control back; without it
            // the first resume would never return.
            ++ticks;
            co_await NextFrame{};
        }
    }

protected:
    void OnActivate() override { StartRoutine(Tick()); }
    void Update() override { angle += GetEngine().GetTime().deltaTime * 90.0f; }
};

void BM_FrameWithObjects(benchmark::State& state) {
    Engine engine;
    engine.GetLog().SetEcho(false);
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) engine.ActiveScene().CreateObject("O")->AddComponent<Spinner>();
    for (int i = 0; i < 10; ++i) engine.Frame(1.0f / 60.0f);  // warm-up
    uint64_t allocs = 0, frames = 0;
    for (auto _ : state) {
        uint64_t before = Bench::AllocationCount();
        engine.Frame(1.0f / 60.0f);
        allocs += Bench::AllocationCount() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
    state.counters["objects"] = count;
}
BENCHMARK(BM_FrameWithObjects)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_WarmPoolSpawnDespawn(benchmark::State& state) {
    Engine engine;
    engine.GetLog().SetEcho(false);
    SceneObject* original = engine.ActiveScene().CreateObject("Bullet");
    original->AddComponent<Spinner>();
    original->SetActive(false);
    ObjectPool& pool = ObjectPool::Of(engine);
    // 64 copies are twice the 32 held at a time, which leaves spares when a round spawns.
    pool.Prewarm(*original, 64);
    SceneObject* live[32];
    for (int i = 0; i < 3; ++i) engine.Frame(1.0f / 60.0f);
    uint64_t allocs = 0, rounds = 0;
    for (auto _ : state) {
        uint64_t before = Bench::AllocationCount();
        for (auto*& o : live) o = pool.Spawn(*original, {1, 2, 3}, {});
        engine.Frame(1.0f / 60.0f);
        for (auto* o : live) pool.Despawn(o);
        engine.Frame(1.0f / 60.0f);
        allocs += Bench::AllocationCount() - before;
        ++rounds;
    }
    // A round runs two frames, one after spawning and one after despawning, hence the doubling: 64
    // allocations in one round would report 32. The time reported stays per round, so it covers
    // both frames.
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(rounds * 2);
}
BENCHMARK(BM_WarmPoolSpawnDespawn)->Unit(benchmark::kMicrosecond);

}  // namespace
