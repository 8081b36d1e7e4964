// 200 navigation agents crossing a 60 × 120 m level with obstacles, driven through the engine's frame.
// Reports the whole frame, the time inside the Detour crowd update alone, their ratio and the heap
// allocations per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "support/AllocCounter.h"

namespace {

using namespace Gv;

constexpr float Dt = 1.0f / 60.0f;
constexpr int AgentCount = 200;
constexpr float HalfX = 30, HalfZ = 60;

void AddBox(Engine& engine, NavArea area, Vector3 position, Vector3 size) {
    SceneObject* o = engine.ActiveScene().CreateObject("Box");
    o->SetPosition(position);
    auto* s = o->AddComponent<NavMeshSource>();
    s->area = area;
    s->size = size;
}

// Both ends of each agent's run: a band near each short side of the level.
Vector3 End(int i, bool far) {
    float x = -HalfX + 3 + static_cast<float>(i % 20) * 2.7f;
    float z = (HalfZ - 6 - static_cast<float>(i / 20) * 1.2f) * (far ? 1.0f : -1.0f);
    return {x, 0, z};
}

void BM_NavCrowd200(benchmark::State& state) {
    Engine engine;
    engine.GetLog().SetEcho(false);
    AddBox(engine, NavArea::Walkable, {0, -0.1f, 0}, {2 * HalfX, 0.2f, 2 * HalfZ});
    // Staggered rows of crates and walls across the middle of the level.
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 5; ++col) {
            float x = -24 + static_cast<float>(col) * 12 + (row % 2 ? 6.0f : 0.0f);
            float z = -30 + static_cast<float>(row) * 12;
            AddBox(engine, NavArea::Obstacle, {x, 1, z}, row % 3 == 0 ? Vector3{6, 2, 1} : Vector3{2, 2, 2});
        }
    std::vector<NavMeshAgent*> agents;
    std::vector<bool> heading(AgentCount, true);
    for (int i = 0; i < AgentCount; ++i) {
        SceneObject* o = engine.ActiveScene().CreateObject("Agent");
        o->SetPosition(End(i, false));
        auto* a = o->AddComponent<NavMeshAgent>();
        a->SetDestination(End(i, true));
        agents.push_back(a);
    }
    NavMesh& nav = NavMesh::Of(engine);
    NavMeshSettings settings;
    settings.avoidanceQuality = static_cast<int>(state.range(0));
    nav.SetSettings(settings);
    if (!nav.Build()) {
        state.SkipWithError("navigation mesh did not build");
        return;
    }
    int64_t arrivals = 0;
    auto frame = [&] {
        engine.Frame(Dt);
        for (int i = 0; i < AgentCount; ++i)
            if (!agents[static_cast<size_t>(i)]->HasPath()) {  // arrived: turn round
                heading[static_cast<size_t>(i)] = !heading[static_cast<size_t>(i)];
                ++arrivals;
                agents[static_cast<size_t>(i)]->SetDestination(End(i, heading[static_cast<size_t>(i)]));
            }
    };
    for (int i = 0; i < 120; ++i) frame();  // agents up to speed and spread out

    double detourBefore = nav.Stats().crowdSeconds;
    uint64_t allocs = 0;
    int64_t frames = 0;
    double whole = 0;
    for (auto _ : state) {
        uint64_t allocsBefore = Bench::AllocationCount();
        auto start = std::chrono::steady_clock::now();
        frame();
        whole += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        allocs += Bench::AllocationCount() - allocsBefore;
        ++frames;
    }
    double detour = nav.Stats().crowdSeconds - detourBefore;
    state.counters["frame_ms"] = whole / static_cast<double>(frames) * 1000;
    state.counters["detour_ms"] = detour / static_cast<double>(frames) * 1000;
    state.counters["overhead_ratio"] = detour > 0 ? whole / detour : 0;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
    state.counters["agents_in_crowd"] = nav.CrowdAgentCount();
    state.counters["polygons"] = nav.Stats().polygons;
    double speed = 0;
    for (auto* a : agents) speed += a->Velocity().Magnitude();
    state.counters["arrivals"] = static_cast<double>(arrivals);
    state.counters["mean_speed"] = speed / AgentCount;  // m/s at the end: the agents are on the move
    state.counters["log_entries"] = static_cast<double>(engine.GetLog().Entries().size());
}
// Argument: the obstacle avoidance quality (0 cheapest .. 3 best); 0 is the default.
BENCHMARK(BM_NavCrowd200)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
