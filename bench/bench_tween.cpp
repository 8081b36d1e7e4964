// Tween manager speed: 10,000 running tweens per frame, and the heap traffic of starting and
// completing tweens in steady state (allocs_per_frame should be 0 after warm-up).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/TweenManager.h"
#include "support/AllocCounter.h"

namespace {

constexpr float Step = 1.0f / 60.0f;

std::vector<Gv::SceneObject*> MakeObjects(Gv::Engine& engine, int n) {
    std::vector<Gv::SceneObject*> objects;
    objects.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) objects.push_back(engine.ActiveScene().CreateObject("T"));
    return objects;
}

// One frame's tween pass (the reported time) with `n` endless tweens of mixed kinds running.
void BM_AdvanceRunningTweens(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Gv::Engine engine;
    engine.GetLog().SetEcho(false);
    auto& tweens = Gv::TweenManager::Of(engine);
    auto objects = MakeObjects(engine, n);
    for (int i = 0; i < n; ++i) {
        Gv::SceneObject* o = objects[static_cast<size_t>(i)];
        switch (i % 4) {
            case 0:
                tweens.LocalMove(o, {1, 2, 3}, 1.0f).SetLoops(-1, Gv::LoopType::Yoyo);
                break;
            case 1:
                tweens.LocalScale(o, {2, 2, 2}, 0.5f).SetEase(Gv::Ease::OutBack).SetLoops(-1);
                break;
            case 2:
                tweens.LocalRotate(o, {0, 0, -360}, 0.5f, Gv::RotateMode::FullAngle).SetLoops(-1);
                break;
            case 3:
                tweens.LocalMoveX(o, 5, 0.7f).SetEase(Gv::Ease::InOutSine).SetLoops(-1, Gv::LoopType::Yoyo);
                break;
        }
    }
    engine.Frame(Step);
    for (auto _ : state) tweens.Run(engine);
    state.counters["tweens"] = static_cast<double>(tweens.ActiveCount());
}
BENCHMARK(BM_AdvanceRunningTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Whole frames in which tweens, sequences and delayed calls with callbacks start and complete all
// the time (about 1,000 alive at once); counts heap allocations per frame after a warm-up.
void BM_StartAndCompleteSteadyState(benchmark::State& state) {
    Gv::Engine engine;
    engine.GetLog().SetEcho(false);
    auto& tweens = Gv::TweenManager::Of(engine);
    auto objects = MakeObjects(engine, 1000);
    int completed = 0;
    size_t next = 0;
    auto startSome = [&] {
        for (int k = 0; k < 60; ++k) {
            Gv::SceneObject* o = objects[next++ % objects.size()];
            switch (k % 3) {
                case 0:
                    tweens.LocalMoveY(o, 1, 0.25f).OnComplete([&completed] { ++completed; });
                    break;
                case 1:
                    tweens.DelayedCall(
                        0.2f, [&completed, o] { completed += o != nullptr; }, true);
                    break;
                case 2: {
                    Gv::Sequence s = tweens.NewSequence();
                    s.Insert(0, tweens.LocalScale(o, {1.2f, 1.2f, 1.2f}, 0.1f));
                    s.Insert(0.15f, tweens.LocalMoveX(o, 0, 0.1f).SetEase(Gv::Ease::Linear));
                    s.OnComplete([&completed] { ++completed; });
                    break;
                }
            }
        }
    };
    for (int i = 0; i < 120; ++i) {  // warm-up: the pool reaches its steady size
        startSome();
        engine.Frame(Step);
    }
    uint64_t before = Bench::AllocationCount();
    for (auto _ : state) {
        startSome();
        engine.Frame(Step);
    }
    uint64_t allocs = Bench::AllocationCount() - before;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocs) / static_cast<double>(state.iterations());
    state.counters["alive"] = static_cast<double>(tweens.ActiveCount());
    state.counters["completed"] = static_cast<double>(completed);
}
BENCHMARK(BM_StartAndCompleteSteadyState)->Unit(benchmark::kMicrosecond);

}  // namespace
