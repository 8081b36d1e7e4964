// A rocket aimed just over the base wall flies over it, along the view's line of sight, and bursts
// where the view aimed beyond it. From the muzzle, below the view, it went through the wall's top.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/combat/Bullet.h"
#include "game/combat/Damage.h"
#include "game/combat/PlayerManager.h"
#include "game/combat/Weapon.h"
#include "game/combat/WeaponManager.h"
#include "game/enemies/BattlefieldLayers.h"
#include "game/flow/Level.h"
#include "tests/game/flow/PortraitRun.h"

namespace Quillfern::Gravelin::Tests {
namespace {

struct BlastRecord {
    std::vector<Gv::Vector3> at;
    void On(const Blast& b) { at.push_back(b.Position); }
};

const RocketBullet* RocketInFlight(Gv::Scene& scene) {
    for (Gv::SceneObject* o : scene.RootObjects())
        if (o->ActiveInHierarchy())
            if (const auto* rocket = o->GetComponent<RocketBullet>()) return rocket;
    return nullptr;
}

TEST(RocketOverWall, ARocketAimedJustOverTheBaseWallClearsItAndBurstsWhereTheViewAimed) {
    PortraitRun p(0.02f);
    ApplyBattlefieldLayers(p.run.engine());
    Gv::SceneObject* root = p.run.t().Spawn("Prefabs/Levels/LevelBase");
    auto* level = root->GetComponent<Level>();
    level->introTimeline->Object().SetActive(false);
    level->Initialize();
    level->StartGame();
    p.Frame(4);
    WeaponManager* weapons = level->GetPlayerManager()->GetWeaponManager();
    weapons->SetActiveWeapon(WeaponName::Bazooka);
    p.Frame(10);

    const Gv::SceneObject* wall = root->Find("Base/Wall");
    ASSERT_NE(wall, nullptr);
    const float top = wall->Position().y + wall->LossyScale().y / 2;
    const float nearFace = wall->Position().z - wall->LossyScale().z / 2;
    const float farFace = wall->Position().z + wall->LossyScale().z / 2;
    constexpr float RocketRadius = 0.08f;  // Prefabs/Projectiles/Rocket
    const float clears = top + RocketRadius;

    // Tilt the rig down until the line of sight passes the wall's far top edge just high enough
    // for the rocket's body.
    Gv::Camera* camera = level->GetPlayerManager()->GameplayCamera();
    Gv::SceneObject* rig = root->Find("PlayerRig");
    auto sightHeightAt = [&](float z) {
        const Gv::Vector3 c = camera->Object().Position(), f = camera->Object().Forward();
        return c.y + f.y * (z - c.z) / f.z;
    };
    float tilt = 4;
    for (; tilt < 14; tilt += 0.05f) {
        rig->SetLocalEulerAngles({tilt + 0.05f, 0, 0});
        p.Frame();
        if (sightHeightAt(farFace) < clears + 0.02f) break;
    }
    rig->SetLocalEulerAngles({tilt, 0, 0});
    p.Frame();
    ASSERT_GE(sightHeightAt(farFace), clears);
    ASSERT_LT(sightHeightAt(farFace), clears + 0.05f) << "just over the wall";
    Gv::RaycastHit aimed;
    ASSERT_TRUE(Gv::PhysicsWorld::Of(p.run.engine())
                    .Raycast(camera->Object().Position(), camera->Object().Forward(), aimed, 100));
    ASSERT_GT(aimed.point.z, farFace) << "the view aims beyond the wall";

    BlastRecord blasts;
    Explosion::OnExploded.Subscribe<&BlastRecord::On>(&blasts);
    weapons->ActiveWeapon()->Shot();
    std::vector<Gv::Vector3> path;
    for (int frame = 0; frame < 100 && blasts.at.empty(); ++frame) {
        p.Frame();
        if (const RocketBullet* rocket = RocketInFlight(p.run.t().scene()))
            path.push_back(rocket->Object().Position());
    }
    Explosion::OnExploded.Unsubscribe<&BlastRecord::On>(&blasts);

    // Where the flight crosses the wall's two faces, the rocket is over its top.
    int crossed = 0;
    for (size_t i = 1; i < path.size(); ++i)
        for (float face : {nearFace, farFace})
            if (path[i - 1].z < face && path[i].z >= face) {
                const float t = (face - path[i - 1].z) / (path[i].z - path[i - 1].z);
                EXPECT_GE(path[i - 1].y + (path[i].y - path[i - 1].y) * t, clears) << "at z " << face;
                ++crossed;
            }
    EXPECT_EQ(crossed, 2) << "the flight was not seen crossing the wall";
    ASSERT_EQ(blasts.at.size(), 1u);
    EXPECT_GT(blasts.at[0].z, farFace);
    EXPECT_LT(Gv::Vector3::Distance(blasts.at[0], aimed.point), 0.5f) << "not where the view aimed";
}

}  // namespace
}  // namespace Quillfern::Gravelin::Tests
