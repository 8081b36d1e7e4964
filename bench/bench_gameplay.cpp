// A stress level run headless: enemies running along the navmesh to the base, ragdolls falling,
// sustained automatic fire from the player's rig and a rocket blast every second.
// Counters: overhead_ratio (whole tick ÷ time inside Bullet and Detour), allocs_per_frame,
// burst_ratio (worst tick in the 30 frames after a blast kills 20 enemies ÷ median tick before it),
// and tick_growth beside library_growth from 100 to 200 enemies.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/data/Template.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/DrawQueue.h"
#include "game/GameTypes.h"
#include "game/combat/Damage.h"
#include "game/combat/PlayerManager.h"
#include "game/enemies/BattlefieldLayers.h"
#include "game/enemies/Enemy.h"
#include "support/AllocCounter.h"

namespace {

using namespace Gv;
using namespace Quillfern::Gravelin;
using Clock = std::chrono::steady_clock;
constexpr float Dt = 1.0f / 60.0f;

// One stress level in its own engine.
struct Stress {
    Engine engine;
    std::shared_ptr<TemplateAsset> runner;
    SceneObject* base = nullptr;
    std::vector<Enemy*> enemies;

    explicit Stress(int enemyCount) {
        RegisterGameTypes();
        engine.GetLog().SetEcho(false);
        engine.AddService(std::make_unique<Resources>(DefaultAssetRoot(), engine.GetLog()));
        ApplyBattlefieldLayers(engine);
        Resources& r = *engine.Get<Resources>();
        runner = r.Load<TemplateAsset>("Prefabs/Enemies/Runner");
        auto ground =
            TemplateAsset::FromJson(&r, "StressGround", Json::parse(R"({"name":"Ground","position":[0,-0.1,0],
            "components":[{"type":"NavMeshSource","area":0,"size":[60,0.2,120]},{"type":"BoxCollider","size":[60,0.2,120]}]})"),
                                    error);
        Instantiate(engine, *ground->Root());
        base = engine.ActiveScene().CreateObject("Base");
        base->SetPosition({0, 0, 58});
        auto rig = r.Load<TemplateAsset>("Prefabs/Player/PlayerRig");
        SceneObject* player = Instantiate(engine, *rig->Root(), {0, 0, 60}, Quaternion::Euler(0, 180, 0));
        auto* pm = player->GetComponent<PlayerManager>();
        auto arsenal = std::make_shared<Arsenal>();
        arsenal->ak47Amount = 1000000;
        pm->Initialize(pm->GameplayCamera() ? pm->GameplayCamera() : player->GetComponentInChildren<Camera>(),
                       nullptr);
        pm->StartGame(arsenal);
        Random& random = engine.GetRandom();
        for (int i = 0; i < enemyCount; ++i)
            Spawn({random.Range(-25.0f, 25.0f), 0, random.Range(-55.0f, 20.0f)});
        if (WeaponManager* w = pm->GetWeaponManager()) {
            w->StartAiming();
            w->StartShot();  // automatic fire from now on
        }
        for (int i = 0; i < 30; ++i) Frame();  // navmesh built, crowd settled
    }
    Enemy* Spawn(Vector3 at) {
        SceneObject* o = ObjectPool::Of(engine).Spawn(*runner->Root(), at, Quaternion::Identity());
        auto* e = o->GetComponent<Enemy>();
        e->Initialize();
        if (e->IsDie()) e->Resurrect();
        e->SetTarget(*base);
        enemies.push_back(e);
        return e;
    }
    double LibrarySeconds() {
        return PhysicsWorld::Of(engine).Stats().bulletSeconds + NavMesh::For(engine).Stats().crowdSeconds;
    }
    void Frame() {
        engine.Frame(Dt);
        engine.Service<DrawQueue>().Clear();  // no renderer here
    }
    // Keeps the crowd at strength: enemies that died or arrived come back from the pool.
    void Refill(size_t target) {
        size_t alive = 0;
        for (Enemy* e : enemies) alive += e->Object().ActiveInHierarchy() && !e->IsDie();
        Random& random = engine.GetRandom();
        for (; alive < target; ++alive) Spawn({random.Range(-25.0f, 25.0f), 0, random.Range(-55.0f, -40.0f)});
        if (enemies.size() > 4 * target)
            enemies.erase(enemies.begin(), enemies.begin() + static_cast<long>(target));
    }
    void Rocket(Vector3 at, float damage = 120) { Explosion::Sweep(engine, at, 5, damage, 4); }
    std::string error;
};

// 100 enemies, 16 ragdolls down at the start, automatic fire, a rocket every second.
void BM_GameplayStress(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Stress s(count);
    for (int i = 0; i < 16; ++i) {
        Damage kill;
        kill.DamageAmount = 1000;
        s.enemies[static_cast<size_t>(i)]->ApplyDirectDamage(kill);
    }
    int frame = 0;
    double whole = 0, library = 0;
    uint64_t allocs = 0, frames = 0;
    for (auto _ : state) {
        if (++frame % 60 == 0) {
            Enemy* e = s.enemies[static_cast<size_t>(frame / 60) % s.enemies.size()];
            s.Rocket(e->Object().Position());
        }
        if (frame % 120 == 0) s.Refill(static_cast<size_t>(count));
        double lib0 = s.LibrarySeconds();
        uint64_t a0 = Bench::AllocationCount();
        auto t0 = Clock::now();
        s.Frame();
        whole += std::chrono::duration<double>(Clock::now() - t0).count();
        allocs += Bench::AllocationCount() - a0;
        library += s.LibrarySeconds() - lib0;
        ++frames;
    }
    state.counters["tick_ms"] = whole / static_cast<double>(frames) * 1000.0;
    state.counters["library_ms"] = library / static_cast<double>(frames) * 1000.0;
    state.counters["overhead_ratio"] = library > 0 ? whole / library : 0;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
}
BENCHMARK(BM_GameplayStress)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(600);

// The worst tick after one blast kills 20 enemies at once, against the median before it.
void BM_BurstAfterBlast(benchmark::State& state) {
    for (auto _ : state) {
        Stress s(100);
        Random& random = s.engine.GetRandom();
        std::vector<Enemy*> pack;
        for (int i = 0; i < 20; ++i)
            pack.push_back(s.Spawn({random.Range(-1.0f, 1.0f), 0, random.Range(-31.0f, -29.0f)}));
        std::vector<double> before;
        for (int i = 0; i < 60; ++i) {
            auto t0 = Clock::now();
            s.Frame();
            before.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
        }
        Vector3 centre;
        for (Enemy* e : pack) centre += e->Object().Position() / 20.0f;
        s.Rocket(centre, 5000);  // kills the whole pack
        double worst = 0;
        for (int i = 0; i < 30; ++i) {
            auto t0 = Clock::now();
            s.Frame();
            worst = std::max(worst, std::chrono::duration<double>(Clock::now() - t0).count());
        }
        int dead = 0;
        for (Enemy* e : pack) dead += e->IsDie();
        std::nth_element(before.begin(), before.begin() + 30, before.end());
        state.counters["burst_ratio"] = worst / before[30];
        state.counters["killed"] = dead;
    }
}
BENCHMARK(BM_BurstAfterBlast)->Iterations(1)->Unit(benchmark::kMillisecond);

// Tick and library time at 100 and 200 enemies, in the same run.
void BM_GrowthFrom100To200(benchmark::State& state) {
    for (auto _ : state) {
        double tick[2], lib[2];
        for (int k = 0; k < 2; ++k) {
            Stress s(k == 0 ? 100 : 200);
            double l0 = s.LibrarySeconds();
            auto t0 = Clock::now();
            for (int i = 0; i < 120; ++i) s.Frame();
            tick[k] = std::chrono::duration<double>(Clock::now() - t0).count();
            lib[k] = s.LibrarySeconds() - l0;
        }
        state.counters["tick_growth"] = tick[1] / tick[0];
        state.counters["library_growth"] = lib[1] / lib[0];
    }
}
BENCHMARK(BM_GrowthFrom100To200)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
