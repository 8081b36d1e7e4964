// Frame cost of posing a crowd: 100 runners from the game's template, each moved a step as its
// navigation agent would, switched between idle and running now and then (so cross-fades happen),
// animated, and their drawn parts' world matrices read as the renderer reads them. The second run
// sweeps 16 MB between frames, as the rest of a game frame (physics above all) leaves the caches; the
// sweep is not timed. Counters:
//   us_per_runner     microseconds per runner and frame
//   pose_us, read_us  microseconds per frame posing (moves, animators) and reading the world matrices
//   allocs_per_frame  every allocation of the measured frames (see support/AllocCounter.h)
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Resources.h"
#include "engine/data/Template.h"
#include "engine/render/MeshRenderer.h"
#include "game/GameTypes.h"
#include "support/AllocCounter.h"

namespace {

using namespace Gv;

struct Runner {
    SceneObject* root;
    Animator* animator;
    int speed;
    std::vector<SceneObject*> drawn;
};

void BM_PoseRunners(benchmark::State& state) {
    constexpr float Dt = 1.0f / 60.0f;
    const int count = static_cast<int>(state.range(0));
    Quillfern::Gravelin::RegisterGameTypes();
    Engine engine;
    engine.GetLog().SetEcho(false);
    engine.AddService(std::make_unique<Resources>(DefaultAssetRoot(), engine.GetLog()));
    auto runner = engine.Get<Resources>()->Load<TemplateAsset>("Prefabs/Enemies/Runner");
    std::vector<Runner> runners;
    for (int i = 0; i < count; ++i) {
        SceneObject* o = Instantiate(engine, *runner->Root(), {static_cast<float>(i % 10), 0, i * 0.5f}, {});
        Runner r{o, o->GetComponent<Animator>(), 0, {}};
        r.speed = r.animator->ParameterId("Speed");
        for (MeshRenderer* m : o->GetComponentsInChildren<MeshRenderer>(true))
            r.drawn.push_back(&m->Object());
        runners.push_back(std::move(r));
    }
    int frame = 0;
    double poseSeconds = 0, readSeconds = 0;
    auto step = [&] {
        auto t0 = std::chrono::steady_clock::now();
        ++frame;
        for (size_t i = 0; i < runners.size(); ++i) {
            Runner& r = runners[i];
            // Most run; a few stand for a while and start again.
            bool running = (frame + static_cast<int>(i) * 7) % 240 >= 40;
            r.root->SetLocalPosition(r.root->LocalPosition() + Vector3{0, 0, running ? 5 * Dt : 0});
            r.animator->SetFloat(r.speed, running ? 5.0f : 0.0f);
            r.animator->Advance(Dt);
        }
        auto t1 = std::chrono::steady_clock::now();
        float sum = 0;
        for (Runner& r : runners)
            for (SceneObject* o : r.drawn) sum += o->LocalToWorldMatrix().MultiplyPoint({}).x;
        benchmark::DoNotOptimize(sum);
        auto t2 = std::chrono::steady_clock::now();
        poseSeconds += std::chrono::duration<double>(t1 - t0).count();
        readSeconds += std::chrono::duration<double>(t2 - t1).count();
    };
    for (int i = 0; i < 240; ++i) step();
    poseSeconds = readSeconds = 0;
    const bool cold = state.range(1) != 0;
    std::vector<char> other(cold ? 16u << 20 : 0);
    uint64_t allocs = 0, frames = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < other.size(); i += 64) other[i] = static_cast<char>(other[i] + 1);
        benchmark::ClobberMemory();
        double counted = poseSeconds + readSeconds;
        uint64_t before = Bench::AllocationCount();
        step();
        allocs += Bench::AllocationCount() - before;
        state.SetIterationTime(poseSeconds + readSeconds - counted);
        ++frames;
    }
    state.counters["us_per_runner"] = benchmark::Counter(
        static_cast<double>(frames) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["pose_us"] = poseSeconds / static_cast<double>(frames) * 1e6;
    state.counters["read_us"] = readSeconds / static_cast<double>(frames) * 1e6;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
}
BENCHMARK(BM_PoseRunners)->Args({100, 0})->Args({100, 1})->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
