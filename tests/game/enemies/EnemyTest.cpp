#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "BattlefieldFixture.h"
#include "engine/pool/ObjectPool.h"
#include "game/combat/Bullet.h"

namespace Quillfern::Gravelin::Tests {
namespace {

using Gv::Vector3;

class EnemyTest : public Battlefield {
protected:
    int died = 0, finished = 0;
    const void* lastSender = nullptr;
    void Enemy_OnDie(Gv::Sender s, const Gv::EventArgs&) { ++died, lastSender = s; }
    void Enemy_OnFinished(Gv::Sender s, const Gv::EventArgs&) { ++finished, lastSender = s; }
    void SetUp() override {
        Enemy::OnDie.Subscribe<&EnemyTest::Enemy_OnDie>(this);
        Enemy::OnFinished.Subscribe<&EnemyTest::Enemy_OnFinished>(this);
    }
    void TearDown() override {
        Enemy::OnDie.UnsubscribeAll(this);
        Enemy::OnFinished.UnsubscribeAll(this);
    }
    static void Hit(Enemy& e, float amount) {
        Damage d;
        d.DamageAmount = amount;
        e.ApplyDirectDamage(d);
    }
    static bool AllKinematic(const Enemy& e) {
        for (auto* b : e.Object().GetComponentsInChildren<Gv::Rigidbody>(true))
            if (!b->IsKinematic()) return false;
        return true;
    }
};

TEST_F(EnemyTest, TemplatesAreRagdollHumanoids) {
    struct Case {
        const char* kind;
        float health, damage;
    } cases[] = {{"Runner", 100, 20}, {"Brute", 300, 60}};
    for (const Case& c : cases) {
        Enemy* e = SpawnEnemy(c.kind, {});
        ASSERT_NE(e, nullptr) << c.kind;
        EXPECT_EQ(e->Health(), c.health);
        EXPECT_EQ(e->Damage(), c.damage);
        ASSERT_NE(e->FinishExposionFX(), nullptr);
        auto bodies = e->Object().GetComponentsInChildren<Gv::Rigidbody>();
        EXPECT_GE(bodies.size(), 10u);
        EXPECT_EQ(e->Object().GetComponentsInChildren<Gv::CharacterJoint>().size(), bodies.size() - 1);
        for (auto* collider : e->Object().GetComponentsInChildren<Gv::Collider>()) {
            EXPECT_EQ(collider->Object().Tag(), "Enemy");
            EXPECT_EQ(collider->Layer(), Gv::Layers::Destructible);
        }
        t.Step(Dt);
        EXPECT_TRUE(AllKinematic(*e)) << c.kind << " bodies follow the animation while alive";
    }
    Enemy* runner = t.Spawn("Prefabs/Enemies/Runner")->GetComponent<Enemy>();
    Enemy* brute = t.Spawn("Prefabs/Enemies/Brute")->GetComponent<Enemy>();
    EXPECT_GT(runner->GetComponent<Gv::NavMeshAgent>()->speed,
              brute->GetComponent<Gv::NavMeshAgent>()->speed);
}

TEST_F(EnemyTest, HitsFlashUntilTheFourthKillsAndLaterHitsDoNothing) {
    Ground();
    Enemy* e = SpawnEnemy("Runner", {});
    t.Step(Dt);
    const Gv::Color base = e->DefaultColor();
    ASSERT_NE(e->IndicateColor(), base);
    for (float expected : {70.0f, 40.0f, 10.0f}) {
        Hit(*e, 30);
        EXPECT_FLOAT_EQ(e->Health(), expected);
        t.Step(0.1f);
        EXPECT_NEAR(e->BodyColor().g, e->IndicateColor().g, 1e-3f) << "pale at 0.1 s";
        t.Step(0.1f);
        EXPECT_NEAR(e->BodyColor().g, base.g, 1e-3f) << "back at 0.2 s";
    }
    EXPECT_EQ(died, 0);
    Hit(*e, 30);
    EXPECT_TRUE(e->IsDie());
    EXPECT_EQ(e->Health(), 0);
    EXPECT_EQ(died, 1);
    EXPECT_EQ(lastSender, e);
    Hit(*e, 30);
    ExplosiveDamage blast;
    blast.DamageAmount = 500;
    e->ApplyExplosiveDamage(blast);
    EXPECT_EQ(died, 1);
}

TEST_F(EnemyTest, DeathGreysLiesFiveSecondsSinksThreeAndReturnsToThePool) {
    Ground();
    Enemy* e = SpawnEnemy("Runner", {0, 0, 0});
    t.Step(Dt, 5);
    Hit(*e, 1000);
    auto* ragdoll = e->GetComponent<Ragdoll>();
    EXPECT_TRUE(ragdoll->IsRagdollEnable);
    EXPECT_FALSE(AllKinematic(*e));
    EXPECT_EQ(e->Object().Layer(), Gv::Layers::Trash);
    EXPECT_EQ(e->Object().Find("Skeleton")->Layer(), Gv::Layers::Trash);
    EXPECT_EQ(e->Object().Find("Skeleton/Hips")->Layer(), Gv::Layers::Destructible)
        << "deeper limbs keep their layer";

    t.RunFor(0.55f, 0.05f);
    EXPECT_NEAR(e->BodyColor().r, 90 / 255.0f, 1e-3f);
    EXPECT_NEAR(e->BodyColor().g, 90 / 255.0f, 1e-3f);

    Gv::SceneObject* hips = e->Object().Find("Skeleton/Hips");
    float hipsStart = 1.0f;
    t.RunFor(4.4f, 0.05f);  // 4.95 s after death: still loose, fallen
    EXPECT_FALSE(AllKinematic(*e));
    EXPECT_LT(hips->Position().y, hipsStart - 0.4f) << "the body fell";
    t.RunFor(0.1f, 0.05f);  // 5.05 s: frozen where it lies
    EXPECT_TRUE(AllKinematic(*e));
    EXPECT_FALSE(ragdoll->IsRagdollEnable);
    Vector3 lying = hips->Position();

    t.RunFor(2.9f, 0.05f);  // 7.95 s: sinking, not yet gone
    EXPECT_TRUE(e->Object().ActiveSelf());
    t.RunFor(0.2f, 0.05f);  // a little over 8 s
    EXPECT_FALSE(e->Object().ActiveSelf());
    EXPECT_NEAR(e->Object().Position().y, -3.0f, 0.06f);
    EXPECT_NEAR(hips->Position().y, lying.y - 3.0f, 0.1f);
    auto* pooled = e->GetComponent<Gv::PooledObject>();
    ASSERT_NE(pooled, nullptr);
    EXPECT_TRUE(pooled->inPool);
}

TEST_F(EnemyTest, EveryPartOfTheBodyGreysAndARespawnGivesEachItsOwnColourBack) {
    Ground();
    Enemy* e = SpawnEnemy("Brute", {0, 0, 0});
    std::vector<std::pair<Gv::MeshRenderer*, Gv::Color>> parts;
    for (Gv::MeshRenderer* r : e->Object().GetComponentsInChildren<Gv::MeshRenderer>(true))
        parts.emplace_back(r, r->material.color);
    ASSERT_TRUE(std::any_of(parts.begin(), parts.end(), [&](const auto& p) {
        return p.second != e->DefaultColor();
    })) << "the brute has parts of other colours";
    Hit(*e, 1000);
    t.RunFor(0.55f, 0.05f);
    for (const auto& [renderer, own] : parts) {
        EXPECT_NEAR(renderer->material.color.r, 90 / 255.0f, 1e-3f) << renderer->Object().Name();
        EXPECT_NEAR(renderer->material.color.b, 90 / 255.0f, 1e-3f) << renderer->Object().Name();
    }
    e->Resurrect();
    for (const auto& [renderer, own] : parts)
        EXPECT_EQ(renderer->material.color, own) << renderer->Object().Name();
}

TEST_F(EnemyTest, ACorpseNoLongerStopsAimOrBulletsMeantForTheEnemyBehindIt) {
    Ground();
    Enemy* corpse = SpawnEnemy("Runner", {0, 0, 5});
    Enemy* behind = SpawnEnemy("Runner", {0, 0, 12});
    t.Step(Dt, 5);
    Hit(*corpse, 1000);
    t.RunFor(1.5f, Dt);  // fallen, lying well below chest height

    const Gv::Vector3 muzzle{0, 1.2f, 0};
    Gv::RaycastHit aim;
    ASSERT_TRUE(Gv::PhysicsWorld::Of(t.engine()).Raycast(muzzle, {0, 0, 1}, aim, 50));
    ASSERT_TRUE(aim.collider);
    EXPECT_EQ(FindDamageReceiver(*aim.collider.Get()), behind)
        << "aim ray stopped at " << aim.collider->Object().Name();

    auto projectile = t.resources().Load<Gv::TemplateAsset>("Prefabs/Projectiles/Bullet");
    ASSERT_TRUE(projectile);
    Gv::SceneObject* shot = Gv::ObjectPool::Of(t.engine()).Spawn(*projectile->Root(), muzzle, {});
    auto* bullet = shot->GetComponent<Bullet>();
    bullet->Damage = 30;
    bullet->StartMove(nullptr, {0, 0, 1});
    t.RunFor(1, Dt);
    EXPECT_FLOAT_EQ(behind->Health(), 70);

    corpse->Resurrect();
    ASSERT_TRUE(Gv::PhysicsWorld::Of(t.engine()).Raycast(muzzle, {0, 0, 1}, aim, 50));
    ASSERT_TRUE(aim.collider);
    EXPECT_EQ(FindDamageReceiver(*aim.collider.Get()), corpse) << "alive again, it stands in the way";
}

TEST_F(EnemyTest, OnlyTheFinishTagEndsTheRun) {
    Ground();
    t.SpawnJson(R"({"name": "Decoy", "tag": "Untagged", "position": [0, 1, 4],
        "components": [{"type": "BoxCollider", "isTrigger": true, "size": [6, 2, 1]}]})");
    t.Spawn("Prefabs/Props/Base", {0, 0, 10});
    Gv::SceneObject* goal = t.Create("Goal");
    goal->SetPosition({0, 0, 14});
    Enemy* e = SpawnEnemy("Runner", {0, 0, 0});
    e->SetTarget(*goal);

    int framesPastDecoy = 0;
    for (int i = 0; i < 60 * 6 && !finished; ++i) {
        t.Step(Dt);
        if (e->Object().Position().z > 5) ++framesPastDecoy;
    }
    EXPECT_GT(framesPastDecoy, 0) << "ran through the decoy";
    ASSERT_EQ(finished, 1);
    EXPECT_EQ(lastSender, e);
    EXPECT_TRUE(e->IsDie());
    EXPECT_FALSE(e->Object().ActiveSelf());
    EXPECT_EQ(died, 0);
    EXPECT_NEAR(e->Object().Position().z, 9, 0.6f) << "stopped at the base's front";
}

TEST_F(EnemyTest, SpeedParameterFollowsTheAgent) {
    Ground();
    Enemy* e = SpawnEnemy("Runner", {0, 0, -10});
    auto* animator = e->GetComponent<Gv::Animator>();
    auto* agent = e->GetComponent<Gv::NavMeshAgent>();
    t.Step(Dt, 10);
    EXPECT_EQ(animator->GetFloat("Speed"), 0);
    EXPECT_TRUE(animator->IsInState("Idle"));
    Gv::SceneObject* goal = t.Create("Goal");
    goal->SetPosition({0, 0, 10});
    e->SetTarget(*goal);
    t.Step(Dt, 90);
    EXPECT_NEAR(animator->GetFloat("Speed"), agent->speed, 0.05f);
    EXPECT_NEAR(agent->Velocity().Magnitude(), agent->speed, 0.05f);
    EXPECT_TRUE(animator->IsInState("Run"));
}

}  // namespace
}  // namespace Quillfern::Gravelin::Tests
