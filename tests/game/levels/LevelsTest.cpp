// The shipped levels, each in a headless engine of its own without the game manager: every catalogue
// entry is a complete level, is lost when nobody shoots, is won once every enemy it sends falls, and
// carries ammunition enough for the health of everything its spawners send.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/SceneObject.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Light.h"
#include "game/GameTypes.h"
#include "game/combat/PlayerInputHandler.h"
#include "game/combat/WeaponManager.h"
#include "game/enemies/BattlefieldLayers.h"
#include "game/flow/Level.h"
#include "game/flow/LevelChecker.h"
#include "game/flow/LevelsDatabase.h"
#include "support/TestEngine.h"

namespace Quillfern::Gravelin::Tests {
namespace {

constexpr float Dt = 1.0f / 30.0f;

/// The catalogue's template names, in play order.
std::vector<std::string> CatalogueLevels() {
    RegisterGameTypes();
    Gv::Tests::TestEngine t;
    std::vector<std::string> names;
    auto loaded = t.resources().TryLoad<LevelsDatabase>("LevelsDatabase");
    if (!loaded) {
        ADD_FAILURE() << loaded.Error();
        return names;
    }
    auto db = *loaded;
    for (int i = 0; i < db->Count(); ++i) names.push_back(db->GetLevelByIndex(i).PrefabName);
    return names;
}

class LevelFixture : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        RegisterGameTypes();
        ApplyBattlefieldLayers(t.engine());
        root = t.Spawn(LevelData::PrefabFolder + GetParam());
        ASSERT_NE(root, nullptr);
        level = root->GetComponent<Level>();
        ASSERT_NE(level, nullptr) << "no Level at the root";
    }

    /// The aim's reach over every gate and lane, on the current screen.
    void CheckReach();

    void Failed(Gv::Sender, const Gv::EventArgs&) { ++failed; }
    void Completed(Gv::Sender, const Gv::EventArgs&) { ++completed; }

    /// Initialises and starts the level as the game manager does, counting its end events.
    void Start() {
        level->OnFailed.Subscribe<&LevelFixture::Failed>(this);
        level->OnCompleted.Subscribe<&LevelFixture::Completed>(this);
        level->Initialize();
        level->StartGame();
    }

    /// Seconds the level gets to end: intro, the longest scenario, then a slow run from the far gate.
    float Deadline() const {
        LevelDemand o = MeasureDemand(*level);
        float intro = 0;
        if (auto* d = level->introTimeline.Get(); d && d->Object().ActiveSelf())
            intro = static_cast<float>(d->Duration());
        return intro + o.spawnSeconds + 2 * o.travelSeconds + 10;
    }

    Gv::Tests::TestEngine t;
    Gv::SceneObject* root = nullptr;
    Level* level = nullptr;
    int failed = 0, completed = 0;
};

TEST_P(LevelFixture, HoldsEveryPartOfALevel) {
    PlayerManager* rig = level->GetPlayerManager();
    ASSERT_NE(rig, nullptr);
    EXPECT_NE(rig->GetWeaponManager(), nullptr);
    EXPECT_NE(rig->CameraLookAt(), nullptr);
    EXPECT_NE(rig->Object().GetComponent<PlayerInputHandler>(), nullptr);
    EXPECT_NE(level->gameplayCamera.Get(), nullptr);
    ASSERT_NE(level->introTimeline.Get(), nullptr);

    VCamsManager* cams = level->vCamsManager.Get();
    ASSERT_NE(cams, nullptr);
    for (Gv::VirtualCamera* cam :
         {cams->IntroVCam(), cams->DefaultGameplayVCam(), cams->SniperModeVCam(), cams->GameCompletedVCam()})
        ASSERT_NE(cam, nullptr);
    EXPECT_FALSE(cams->GameCompletedVCam()->Object().ActiveSelf()) << "the completion view waits for the win";
    EXPECT_TRUE(cams->DefaultGameplayVCam()->IsLive());

    const Arsenal& ammo = level->startingArsenal;
    EXPECT_GT(ammo.AK47Amount(), 0);
    EXPECT_GT(ammo.BazookaAmount(), 0);
    EXPECT_GT(ammo.M40Amount(), 0);

    ASSERT_GE(level->spawners.size(), 2u);
    for (const auto& handle : level->spawners) {
        const EnemySpawner* s = handle.Get();
        ASSERT_NE(s, nullptr);
        SCOPED_TRACE(s->Object().Name());
        ASSERT_NE(s->destination.Get(), nullptr);
        EXPECT_TRUE(s->destination->CompareTag("Finish"));
        EXPECT_NE(s->spawnTransform.Get(), nullptr);
        ASSERT_FALSE(s->spawnScenario.empty());
        // The completion check runs on deaths and arrivals only, so the last entry must send enemies.
        EXPECT_NE(s->spawnScenario.back().prefab.Get(), nullptr);
        for (const SpawnData& entry : s->spawnScenario) {
            if (entry.prefab) {
                EXPECT_GE(entry.count, 1);
            }
        }
    }

    EXPECT_FALSE(Gv::Light::All(t.engine()).empty()) << "the battlefield is lit";
    EXPECT_TRUE(Gv::NavMesh::Of(t.engine()).Build());
    EXPECT_TRUE(t.log().Messages(Gv::LogLevel::Error).empty())
        << t.log().Messages(Gv::LogLevel::Error).front();
}

TEST_P(LevelFixture, EverySpawnerShowsItsZoneEffectAtItsOrigin) {
    t.RunFor(0.5f, Dt);
    for (const auto& handle : level->spawners) {
        const EnemySpawner* s = handle.Get();
        ASSERT_NE(s, nullptr);
        SCOPED_TRACE(s->Object().Name());
        const Gv::ParticleSystem* zone = s->startedZoneFX.Get();
        ASSERT_NE(zone, nullptr);
        EXPECT_EQ(zone->Object().Parent(), &s->Object());
        EXPECT_EQ(zone->Object().LocalPosition(), Gv::Vector3::Zero());
        EXPECT_TRUE(zone->IsPlaying());
        EXPECT_GT(zone->ParticleCount(), 0) << "visible";
    }
}

TEST_P(LevelFixture, AmmunitionCoversEveryEnemyWithMargin) {
    WeaponManager* weapons = level->GetPlayerManager()->GetWeaponManager();
    ASSERT_TRUE(weapons && weapons->AK47() && weapons->Bazooka() && weapons->K40());
    LevelDemand o = MeasureDemand(*level);
    EXPECT_GT(o.health, 0);
    EXPECT_GE(Firepower(*level), AmmunitionMargin * o.health) << "room for misses";
    EXPECT_GE(o.baseDamage, Level::MaxBaseDamage + 40) << "enough of them to break the base";
}

TEST_P(LevelFixture, IsLostWhenNobodyShoots) {
    Start();
    const float deadline = Deadline();
    float elapsed = 0;
    for (; elapsed < deadline && failed == 0; elapsed += Dt) t.Step(Dt);
    EXPECT_EQ(failed, 1) << "after " << elapsed << " s";
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(level->BaseDamage(), Level::MaxBaseDamage);
}

TEST_P(LevelFixture, IsWonWhenEveryEnemyFalls) {
    Start();
    // Strike every enemy down a second after it appears, as a player would: never in the frame of
    // the spawn that ends a scenario. A pooled enemy may come back, so it is timed from each return.
    Damage lethal;
    lethal.DamageAmount = 1e6f;
    std::map<Enemy*, float> aliveSince;
    const float deadline = Deadline();
    float elapsed = 0;
    for (; elapsed < deadline && completed == 0; elapsed += Dt) {
        t.Step(Dt);
        for (const auto& s : level->spawners)
            for (const auto& e : s->SpawnedEnemies()) {
                Enemy* enemy = e.Get();
                if (!enemy) continue;
                if (enemy->IsDie()) {
                    aliveSince.erase(enemy);
                    continue;
                }
                auto [it, fresh] = aliveSince.emplace(enemy, elapsed);
                if (!fresh && elapsed - it->second >= 1) enemy->ApplyDirectDamage(lethal);
            }
    }
    EXPECT_EQ(completed, 1) << "after " << elapsed << " s";
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(level->BaseDamage(), 0);
    EXPECT_TRUE(level->vCamsManager->GameCompletedVCam()->IsLive());
}

// Every spawn gate and every point of every lane can be put under the aim within the level's turn
// limits: the rig is turned as a drag would (clamped to the ranges) until the gameplay view's line
// of sight passes through a runner's body centre there, or as near as the limits allow. The view
// slides with the window's shape to keep the soldier framed (ShoulderFraming): the design's portrait,
// a wide landscape and a narrow phone all reach.
TEST_P(LevelFixture, AimReachesEveryGateAndEveryLaneWithinTheTurnLimits) {
    for (auto [w, h] : {std::pair{1080, 1920}, std::pair{1920, 1080}, std::pair{360, 1000}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        t.engine().GetScreen().SetSize(w, h);
        t.RunFor(1, Dt);  // the last shape's arrivals have shaken the view: let it settle
        CheckReach();
    }
}

void LevelFixture::CheckReach() {
    PlayerManager* player = level->GetPlayerManager();
    ASSERT_NE(player, nullptr);
    Gv::SceneObject& rig = player->Object();
    const auto* turn = rig.GetComponent<PlayerInputHandler>();
    Gv::VirtualCamera* view = level->vCamsManager->DefaultGameplayVCam();
    ASSERT_TRUE(turn && view);
    const Gv::Vector3 rest = rig.LocalEulerAngles();
    constexpr float BodyCentre = 0.9f;  // above a runner's feet
    constexpr float Tolerance = 0.2f;   // a runner's body is 0.3 either side of its centre line

    // The nearest the line of sight comes to `p` with the rig turned as far as the ranges allow.
    auto miss = [&](Gv::Vector3 p) {
        float yaw = 0, pitch = 0;
        Gv::Vector3 eye, look;
        for (int i = 0; i < 40; ++i) {
            rig.SetLocalEulerAngles({rest.x + yaw, rest.y + pitch, 0});
            Gv::CameraState s = view->State();
            eye = s.position;
            look = s.rotation * Gv::Vector3::Forward();
            Gv::Vector3 to = (p - eye).Normalized();
            // A positive turn about X tilts the view down, about Y turns it right.
            yaw += Gv::Rad2Deg * (std::asin(-to.y) - std::asin(-look.y));
            pitch += Gv::Rad2Deg * (std::atan2(to.x, to.z) - std::atan2(look.x, look.z));
            yaw = std::clamp(yaw, turn->yawRange.x, turn->yawRange.y);
            pitch = std::clamp(pitch, turn->pitchRange.x, turn->pitchRange.y);
        }
        Gv::Vector3 off = p - eye;
        return (off - look * Gv::Vector3::Dot(off, look)).Magnitude();
    };

    // A runner from each gate to the base, its body centre taken every quarter second.
    auto loaded = t.resources().TryLoad<Gv::TemplateAsset>("Prefabs/Enemies/Runner");
    ASSERT_TRUE(loaded) << loaded.Error();
    auto runner = *loaded;
    struct Lane {
        std::string gate;
        Enemy* runner;
    };
    std::vector<Lane> lanes;
    for (const auto& handle : level->spawners) {
        EnemySpawner* s = handle.Get();
        const Gv::Vector3 gate = s->spawnTransform->Position();
        EXPECT_LE(miss(gate + Gv::Vector3{0, BodyCentre, 0}), Tolerance) << s->Object().Name() << "'s gate";
        auto* e = Gv::ObjectPool::Of(t.engine()).Spawn(*runner->Root(), gate, {})->GetComponent<Enemy>();
        e->Initialize();
        e->SetTarget(*s->destination);
        lanes.push_back({s->Object().Name(), e});
    }
    rig.SetLocalEulerAngles(rest);
    int points = 0;
    for (float elapsed = 0; elapsed < 60; elapsed += 0.25f) {
        t.RunFor(0.25f, Dt);
        bool running = false;
        for (const Lane& lane : lanes) {
            if (!lane.runner->Object().ActiveSelf()) continue;  // at the base
            running = true;
            ++points;
            const Gv::Vector3 at = lane.runner->Object().Position();
            EXPECT_LE(miss(at + Gv::Vector3{0, BodyCentre, 0}), Tolerance)
                << "the lane from " << lane.gate << " at " << at.x << ", " << at.z << " after " << elapsed
                << " s";
            rig.SetLocalEulerAngles(rest);
        }
        if (!running) break;
    }
    for (const Lane& lane : lanes)
        EXPECT_FALSE(lane.runner->Object().ActiveSelf()) << lane.gate << "'s runner arrives";
    EXPECT_GT(points, 20);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, LevelFixture, ::testing::ValuesIn(CatalogueLevels()),
                         [](const auto& info) { return info.param; });

// Across the catalogue: an intro on at least one level, and more to fight level after level.
TEST(LevelCatalogue, GrowsHarderAndHasAnIntro) {
    RegisterGameTypes();
    std::vector<std::string> names = CatalogueLevels();
    ASSERT_GE(names.size(), 2u);
    int intros = 0;
    float lastHealth = 0, lastDamage = 0;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Gv::Tests::TestEngine t;
        Gv::SceneObject* root = t.Spawn(LevelData::PrefabFolder + name);
        ASSERT_NE(root, nullptr);
        const Level* level = root->GetComponent<Level>();
        ASSERT_NE(level, nullptr);
        if (auto* d = level->introTimeline.Get(); d && d->Object().ActiveSelf()) ++intros;
        LevelDemand o = MeasureDemand(*level);
        EXPECT_GT(o.health, lastHealth);
        EXPECT_GT(o.baseDamage, lastDamage);
        lastHealth = o.health;
        lastDamage = o.baseDamage;
    }
    EXPECT_GE(intros, 1);
}

}  // namespace
}  // namespace Quillfern::Gravelin::Tests
