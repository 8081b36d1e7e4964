#pragma once
// A spawn point of a level: walks its scenario of SpawnData entries frame by frame, taking enemies
// from the object pool around its spawn point and sending them to its destination. It remembers every
// enemy it spawned and reports when the scenario has been walked to its end.
#include <vector>

#include "engine/data/Reflection.h"
#include "engine/fx/ParticleSystem.h"
#include "game/enemies/Enemy.h"

namespace Quillfern::Gravelin {

/// One scenario entry: `count` enemies of `prefab`, each `delay` seconds after the spawner's previous
/// spawn. Without a prefab the entry is a pause: it holds the walk until `delay` has passed.
struct SpawnData {
    GRAVELIN_RECORD(SpawnData)
    Gv::Handle<Enemy> prefab;
    float delay = 0;
    int count = 0;
    static void Reflect(Gv::TypeBuilder<SpawnData>& t) {
        t.Field("prefab", &SpawnData::prefab)
            .Field("delay", &SpawnData::delay)
            .Field("count", &SpawnData::count);
    }
};

class EnemySpawner : public Gv::Component {
    GRAVELIN_COMPONENT(EnemySpawner)
public:
    Gv::Handle<Gv::SceneObject> destination;
    Gv::Handle<Gv::SceneObject> spawnTransform;
    Gv::Handle<Gv::SceneObject> model;
    Gv::Handle<Gv::ParticleSystem> startedZoneFX;
    std::vector<SpawnData> spawnScenario;
    /// Height of `model` above the spawner, units.
    float height = 5;

    static void Reflect(Gv::TypeBuilder<EnemySpawner>& t) {
        t.Field("destination", &EnemySpawner::destination)
            .Field("spawnTransform", &EnemySpawner::spawnTransform)
            .Field("model", &EnemySpawner::model)
            .Field("startedZoneFX", &EnemySpawner::startedZoneFX)
            .Field("spawnScenario", &EnemySpawner::spawnScenario)
            .Field("height", &EnemySpawner::height);
    }

    /// Walks the scenario: at most one spawn per frame; the first pass runs at once.
    Gv::Routine Co_Spawn();
    /// Starts Co_Spawn on this spawner.
    void Activate() { StartRoutine(Co_Spawn()); }
    bool IsCompleted() const { return isCompleted; }
    /// Every spawned enemy is dead or has arrived (true for none).
    bool AllEnemiesIsDie() const;
    /// Enemies the scenario spawns in all (pause entries add nothing).
    float GetTotalEnemiesInScenario() const;
    /// Every enemy spawned so far, in spawn order (an instance reused by the pool may appear again).
    const std::vector<Gv::Handle<Enemy>>& SpawnedEnemies() const { return spawnedEnemies; }
    /// Authoring command: model at (0, height, 0), spawn point and started-zone effect at the origin.
    void CalculateSpawnerPosition();

private:
    /// Spawns one enemy of `entry`; false (with an error logged) when the level data is incomplete.
    bool SpawnOne(const SpawnData& entry);

    std::vector<Gv::Handle<Enemy>> spawnedEnemies;
    bool isCompleted = false;
};

}  // namespace Quillfern::Gravelin
