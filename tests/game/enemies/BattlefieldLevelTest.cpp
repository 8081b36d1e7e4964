/*
 * Plays a whole level in fixed steps of 1/60 s and judges it by the enemies' static finish and
 * death events. Setup subscribes the counters, spawns the level and starts its spawners; each test
 * then steps time itself. One test runs until the spawners are done, the other stops when enemies
 * are close to the drum and sets it off.
 */
#include <vector>

#include "BattlefieldFixture.h"
#include "game/enemies/DestructibleProps.h"
#include "game/enemies/EnemySpawner.h"

namespace Quillfern::Gravelin::Tests {
namespace {

// The test level: two spawners send runners and brutes along the navigation mesh to the base; a fuel
// drum stands by their way.
class BattlefieldLevelTest : public Battlefield {
protected:
    int finished = 0, died = 0;
    void Enemy_OnFinished(Gv::Sender, const Gv::EventArgs&) { ++finished; }
    void Enemy_OnDie(Gv::Sender, const Gv::EventArgs&) { ++died; }
    void SetUp() override {
        // Subscribing comes before the spawners start, so no enemy can finish or die uncounted.
        Enemy::OnFinished.Subscribe<&BattlefieldLevelTest::Enemy_OnFinished>(this);
        Enemy::OnDie.Subscribe<&BattlefieldLevelTest::Enemy_OnDie>(this);
        level = t.Spawn("Prefabs/TestLevels/Battlefield");
        ASSERT_NE(level, nullptr);
        spawners = level->GetComponentsInChildren<EnemySpawner>();
        // A fatal failure here skips the test body, but TearDown still unsubscribes.
        ASSERT_EQ(spawners.size(), 2u);
        for (auto* s : spawners) s->Activate();
    }
    void TearDown() override {
        Enemy::OnFinished.UnsubscribeAll(this);
        Enemy::OnDie.UnsubscribeAll(this);
    }
    // Enemies that ran into the base count as gone too: the first test expects this to hold with
    // no deaths.
    bool AllDone() const {
        for (auto* s : spawners)
            if (!s->IsCompleted() || !s->AllEnemiesIsDie()) return false;
        return true;
    }
    Gv::SceneObject* level = nullptr;
    std::vector<EnemySpawner*> spawners;
};

TEST_F(BattlefieldLevelTest, EnemiesRunAlongTheMeshIntoTheBase) {
    float total = 0;
    for (auto* s : spawners) total += s->GetTotalEnemiesInScenario();
    ASSERT_EQ(total, 7);
    int frames = 0;
    // At most 2700 steps, 45 s of game time, so a stuck enemy fails the test instead of hanging
    // it.
    for (; frames < 60 * 45 && !AllDone(); ++frames) t.Step(Dt);
    EXPECT_TRUE(AllDone()) << "after " << frames << " frames";
    EXPECT_EQ(finished, 7);
    EXPECT_EQ(died, 0);
    // 52 / 5 is 10.4 s; the bound of 480 frames, 8 s, leaves some margin.
    EXPECT_GT(frames, 60 * 8) << "52 m at a runner's 5 m/s take over 10 s";
}

TEST_F(BattlefieldLevelTest, DrumBlastKillsAndThrowsTheEnemiesNearIt) {
    Gv::SceneObject* drum = level->Find("FuelDrum");
    ASSERT_NE(drum, nullptr);
    auto near = [&] {
        std::vector<Enemy*> out;
        for (auto* s : spawners)
            for (const auto& e : s->SpawnedEnemies())
                if (e && !e->IsDie() && Gv::Vector3::Distance(e->Object().Position(), drum->Position()) < 4)
                    out.push_back(e.Get());
        return out;
    };
    std::vector<Enemy*> victims;
    // The list is rebuilt each step, so after 20 s without a pair it holds only those near in the
    // last frame.
    for (int i = 0; i < 60 * 20 && victims.size() < 2; ++i) {
        t.Step(Dt);
        victims = near();
    }
    ASSERT_FALSE(victims.empty()) << "nobody came by the drum";

    Damage shot;
    shot.DamageAmount = 100;
    drum->GetComponent<DestructibleWrapper>()->ApplyDirectDamage(shot);
    // No step runs in between, so the blast must kill within the damage call itself.
    EXPECT_GE(died, 1);
    for (Enemy* e : victims) {
        // Other kinds may survive the blast, so only runners must be dead.
        if (e->Object().Name() != "Runner") continue;
        EXPECT_TRUE(e->IsDie());
        EXPECT_TRUE(e->GetComponent<Ragdoll>()->IsRagdollEnable);
        auto* hips = e->GetComponent<Ragdoll>()->Rigidbodies()[0].Get();
        EXPECT_GT(hips->Velocity().Magnitude(), 1.0f) << "thrown by the blast";
    }
    t.RunFor(1, Dt);
    for (Enemy* e : victims) {
        if (!e->IsDie()) continue;
        EXPECT_GT(e->Object().Find("Skeleton/Hips")->Position().y, -0.5f) << "corpses rest on the ground";
    }
}

}  // namespace
}  // namespace Quillfern::Gravelin::Tests
