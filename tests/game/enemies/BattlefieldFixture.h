#pragma once
// A headless battlefield for the enemy tests: the game's types, its layer rules, flat walkable
// ground with a floor collider, and helpers to spawn enemies and props from their templates.
#include <gtest/gtest.h>

#include "engine/nav/NavMesh.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/pool/ObjectPool.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/GameTypes.h"
#include "game/enemies/BattlefieldLayers.h"
#include "game/enemies/Enemy.h"
#include "support/TestEngine.h"

namespace Quillfern::Gravelin::Tests {

constexpr float Dt = 1.0f / 60.0f;

class Battlefield : public ::testing::Test {
protected:
    Battlefield() {
        RegisterGameTypes();
        ApplyBattlefieldLayers(t.engine());
    }
    Gv::Tests::TestEngine t;

    /// A 40 × 40 floor whose top is at y = 0.
    void Ground() {
        t.SpawnJson(R"({"name": "Ground", "position": [0, -0.1, 0], "components": [
            {"type": "NavMeshSource", "area": 0, "size": [40, 0.2, 40]},
            {"type": "BoxCollider", "size": [40, 0.2, 40]}]})");
    }
    /// An enemy from the object pool, initialised, as a spawner hands it out.
    Enemy* SpawnEnemy(const char* kind, Gv::Vector3 at) {
        auto loaded = t.resources().TryLoad<Gv::TemplateAsset>(std::string("Prefabs/Enemies/") + kind);
        EXPECT_TRUE(loaded) << loaded.Error();
        if (!loaded) return nullptr;
        auto original = *loaded;
        Gv::SceneObject* o =
            Gv::ObjectPool::Of(t.engine()).Spawn(*original->Root(), at, Gv::Quaternion::Identity());
        Enemy* e = o ? o->GetComponent<Enemy>() : nullptr;
        if (e) e->Initialize();
        return e;
    }
};

}  // namespace Quillfern::Gravelin::Tests
