/*
 * Runs the scenario as one coroutine that carries the clock, the entry index and the spawn count,
 * and hands each due spawn to SpawnOne. Those counters live only in the coroutine; the enemy list
 * and the completion flag live on the component. A failed spawn ends the walk with the flag still
 * false, so a false flag does not prove that more spawns will come.
 */
#include "game/enemies/EnemySpawner.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/pool/ObjectPool.h"

namespace Quillfern::Gravelin {

Gv::Routine EnemySpawner::Co_Spawn() {
    int currentIndex = 0;
    float interval = 0;
    int spawnedCount = 0;
    while (currentIndex < static_cast<int>(spawnScenario.size())) {
        interval += GetEngine().GetTime().deltaTime;
        const SpawnData& entry = spawnScenario[static_cast<size_t>(currentIndex)];
        if (interval >= entry.delay) {
            // The clock runs on after a pause because delays count from the last spawn: a pause of
            // 5 followed by an entry with delay 2 lets that entry spawn as soon as the pause ends.
            if (!entry.prefab) {
                // A pause ends: the next entry is tested in this same pass.
                spawnedCount = 0;
                ++currentIndex;
                continue;
            }
            if (!SpawnOne(entry)) co_return;
            interval = 0;
            if (++spawnedCount == entry.count) {
                spawnedCount = 0;
                ++currentIndex;
            }
        }
        co_await Gv::NextFrame{};
    }
    isCompleted = true;
}

bool EnemySpawner::SpawnOne(const SpawnData& entry) {
    Gv::Engine& engine = GetEngine();
    if (!spawnTransform || !destination) {
        engine.GetLog().Error("EnemySpawner '" + Object().Name() + "': no spawnTransform or destination");
        return false;
    }
    Gv::Random& random = engine.GetRandom();
    float x = random.Range(-0.5f, 0.5f);
    float z = random.Range(-0.5f, 0.5f);
    Gv::SceneObject* spawned = Gv::ObjectPool::Of(engine).Spawn(
        entry.prefab->Object(), spawnTransform->Position() + Gv::Vector3{x, 0, z},
        Gv::Quaternion::Identity());
    spawned->SetActive(true);
    auto* enemy = spawned->GetComponent<Enemy>();
    if (!enemy) {
        engine.GetLog().Error("EnemySpawner '" + Object().Name() + "': '" + spawned->Name() +
                              "' has no Enemy");
        return false;
    }
    enemy->Initialize();
    // An instance taken from the pool may still be dead from its previous use.
    if (enemy->IsDie()) enemy->Resurrect();
    enemy->SetTarget(*destination);
    spawnedEnemies.emplace_back(enemy);
    return true;
}

// Judges only the enemies spawned so far, so it can be true between two waves; IsCompleted tells
// whether the scenario has ended. Handles that no longer resolve do not hold the result back.
bool EnemySpawner::AllEnemiesIsDie() const {
    for (const auto& e : spawnedEnemies)
        if (e && !e->IsDie()) return false;
    return true;
}

float EnemySpawner::GetTotalEnemiesInScenario() const {
    float total = 0;
    for (const SpawnData& s : spawnScenario)
        if (s.prefab) total += static_cast<float>(s.count);
    return total;
}

void EnemySpawner::CalculateSpawnerPosition() {
    if (model) model->SetLocalPosition({0, height, 0});
    if (spawnTransform) spawnTransform->SetLocalPosition({});
    if (startedZoneFX) startedZoneFX->Object().SetLocalPosition({});
}

}  // namespace Quillfern::Gravelin
