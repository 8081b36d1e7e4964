/*
 * Takes enemies through their whole life: spawn, hits, death, sinking, return to the pool and
 * reaching the base. The fixture subscribes to the static Enemy events and to sound requests, so a
 * test can compare what an enemy announces with its health, colour, layers and bodies. Hit goes
 * straight to the enemy, while other tests send a ray, a bullet or a blast through the world.
 * Effects of a hit such as health, events and sounds are there when the call returns; flashes,
 * flinches and the corpse's timeline need stepped frames. Resurrect undoes a death and is called
 * by hand where no spawner does it.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "BattlefieldFixture.h"
#include "engine/pool/ObjectPool.h"
#include "game/combat/Bullet.h"
#include "game/combat/SoundRequests.h"
#include "game/combat/Weapon.h"

namespace Quillfern::Gravelin::Tests {
namespace {

using Gv::Vector3;

class EnemyTest : public Battlefield {
protected:
    int died = 0, finished = 0, hurt = 0;
    // Kept as a bare address and only compared with the expected enemy, never dereferenced.
    const void* lastSender = nullptr;
    // Static because Hear is, and so shared by the tests of this class; SetUp empties it to keep
    // one test's sounds out of the next.
    inline static std::vector<std::string> sounds;
    static void Hear(std::string_view name) { sounds.emplace_back(name); }
    void Enemy_OnDie(Gv::Sender s, const Gv::EventArgs&) { ++died, lastSender = s; }
    void Enemy_OnFinished(Gv::Sender s, const Gv::EventArgs&) { ++finished, lastSender = s; }
    void Enemy_OnHit(Gv::Sender s, const Gv::EventArgs&) { ++hurt, lastSender = s; }
    void SetUp() override {
        Enemy::OnDie.Subscribe<&EnemyTest::Enemy_OnDie>(this);
        Enemy::OnFinished.Subscribe<&EnemyTest::Enemy_OnFinished>(this);
        Enemy::OnHit.Subscribe<&EnemyTest::Enemy_OnHit>(this);
        sounds.clear();
        SoundRequests::SetPlayer(&Hear);
    }
    // The events are static and outlive the fixture, so a subscription left behind would call into
    // a destroyed object when a later test kills an enemy.
    void TearDown() override {
        Enemy::OnDie.UnsubscribeAll(this);
        Enemy::OnFinished.UnsubscribeAll(this);
        Enemy::OnHit.UnsubscribeAll(this);
        SoundRequests::SetPlayer(nullptr);
    }
    /// The damage one shot of a weapon template does.
    float ShotDamage(const char* weapon) {
        auto w = t.resources().TryLoad<Gv::TemplateAsset>(std::string("Prefabs/Player/") + weapon);
        EXPECT_TRUE(w) << w.Error();
        const Weapon* gun = w ? (*w)->Root()->GetComponent<Weapon>() : nullptr;
        return gun ? gun->BulletDamage : 0;
    }
    static void Hit(Enemy& e, float amount) {
        Damage d;
        d.DamageAmount = amount;
        e.ApplyDirectDamage(d);
    }
    // Includes bodies on switched-off objects. An enemy with no bodies at all also gives true, so
    // the answer means something only for templates known to have them.
    static bool AllKinematic(const Enemy& e) {
        for (auto* b : e.Object().GetComponentsInChildren<Gv::Rigidbody>(true))
            if (!b->IsKinematic()) return false;
        return true;
    }
};

// One joint fewer than bodies means that each limb hangs from another and one root body is free.
// Tags and layers are checked on every collider because hits land on limbs, not on the enemy's
// root.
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
        EXPECT_NE(e->flinchRoot.Get(), nullptr) << "hits kick it back";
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

// Three hits of 30 leave 70, 40 and 10. The fourth would give -20 but health stops at 0. Later
// damage, direct or explosive, must not raise OnDie again, or a single kill would be counted
// twice.
TEST_F(EnemyTest, HitsFlashUntilTheFourthKillsAndLaterHitsDoNothing) {
    Ground();
    Enemy* e = SpawnEnemy("Runner", {});
    t.Step(Dt);
    const Gv::Color base = e->DefaultColor();
    // If the flash colour equalled the body colour, the checks below would pass without any flash.
    ASSERT_NE(e->IndicateColor(), base);
    for (float expected : {70.0f, 40.0f, 10.0f}) {
        Hit(*e, 30);
        EXPECT_FLOAT_EQ(e->Health(), expected);
        // One step of 0.1 s lands on the peak of the flash and the second on its end, so the next
        // hit starts from the normal colour.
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
    // The layer changes on the root and its direct child but not on the hips one level deeper.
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
    // Taken after the freeze, so the 3 units measured later are due to sinking alone, not to
    // falling.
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

    // Taken again and killed again, the same copy is put away the same way.
    ASSERT_EQ(SpawnEnemy("Runner", {0, 0, 0}), e);
    // Taking the copy from the pool does not revive it here; without this call the second hit
    // would strike a dead enemy and do nothing.
    e->Resurrect();
    t.Step(Dt, 5);
    Hit(*e, 1000);
    t.RunFor(5.05f, 0.05f);
    EXPECT_TRUE(AllKinematic(*e));
    t.RunFor(3.1f, 0.05f);
    EXPECT_TRUE(pooled->inPool);
    // Again -3, not -6: the second life started from the spawn height and not from the depth where
    // the first one ended.
    EXPECT_NEAR(e->Object().Position().y, -3.0f, 0.06f);
}

TEST_F(EnemyTest, EveryPartOfTheBodyGreysAndARespawnGivesEachItsOwnColourBack) {
    Ground();
    Enemy* e = SpawnEnemy("Brute", {0, 0, 0});
    // The colours are noted before death, because afterwards the parts share one grey and nothing
    // visible tells them apart. A body with a single colour would not show whether each part gets
    // its own back, which the assertion below rules out.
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

// Both runners stand on the line of fire, the corpse at 5 units and the living one at 12, so
// whatever the ray or bullet meets first decides the result.
TEST_F(EnemyTest, ACorpseNoLongerStopsAimOrBulletsMeantForTheEnemyBehindIt) {
    Ground();
    Enemy* corpse = SpawnEnemy("Runner", {0, 0, 5});
    Enemy* behind = SpawnEnemy("Runner", {0, 0, 12});
    t.Step(Dt, 5);
    Hit(*corpse, 1000);
    t.RunFor(1.5f, Dt);  // fallen, lying well below chest height

    // Chest height: above a fallen body but within a standing one.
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
    // One second is enough for the bullet to cover the 12 units; its 30 damage takes the living
    // runner from 100 to 70.
    t.RunFor(1, Dt);
    EXPECT_FLOAT_EQ(behind->Health(), 70);

    // Brought back, the same runner must block the ray again. This shows that dying had taken it
    // out of the way and that the change is undone.
    corpse->Resurrect();
    ASSERT_TRUE(Gv::PhysicsWorld::Of(t.engine()).Raycast(muzzle, {0, 0, 1}, aim, 50));
    ASSERT_TRUE(aim.collider);
    EXPECT_EQ(FindDamageReceiver(*aim.collider.Get()), corpse) << "alive again, it stands in the way";
}

// The decoy is a trigger from z 3.5 to 4.5 and 6 wide, so the runner has to cross it. The goal
// lies at 14, behind the base at 10, so stopping near 9 can only come from the base and not from
// arriving at the goal.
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
    // Gives up after 360 frames, so a runner that never finishes fails the assertion instead of
    // hanging the test.
    for (int i = 0; i < 60 * 6 && !finished; ++i) {
        t.Step(Dt);
        if (e->Object().Position().z > 5) ++framesPastDecoy;
    }
    EXPECT_GT(framesPastDecoy, 0) << "ran through the decoy";
    ASSERT_EQ(finished, 1);
    EXPECT_EQ(lastSender, e);
    EXPECT_TRUE(e->IsDie());
    EXPECT_FALSE(e->Object().ActiveSelf());
    // Reaching the base makes IsDie true and switches the object off, yet raises OnFinished and
    // not OnDie, so listeners can tell an arrival from a kill.
    EXPECT_EQ(died, 0);
    EXPECT_NEAR(e->Object().Position().z, 9, 0.6f) << "stopped at the base's front";
}

// The goal is 20 units away so that the runner is still at full speed after 90 frames, neither
// speeding up nor slowing down to stop.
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

TEST_F(EnemyTest, AHitKicksTheBodyBackAndSoundsAndADeathSoundsItsOwn) {
    Ground();
    Enemy* e = SpawnEnemy("Runner", {});
    Gv::SceneObject* part = e->flinchRoot.Get();
    ASSERT_NE(part, nullptr) << "the runner flinches";
    // The resting pose is noted before any hit; the later angles are measured against it, so they
    // show the kick alone.
    const Gv::Quaternion rest = part->LocalRotation();
    t.Step(Dt);

    Hit(*e, 30);
    EXPECT_EQ(hurt, 1);
    EXPECT_EQ(sounds, std::vector<std::string>{"EnemyHit"});
    t.Step(Enemy::FlinchOutSeconds);
    EXPECT_NEAR(Gv::Quaternion::Angle(rest, part->LocalRotation()), Enemy::FlinchDegrees, 0.5f);
    EXPECT_LT(part->Up().z, -0.2f) << "leans back, away from where it runs";
    t.Step(Enemy::FlinchBackSeconds);
    EXPECT_NEAR(Gv::Quaternion::Angle(rest, part->LocalRotation()), 0, 0.1f);

    // A hit cut short by the death: the body falls from its own pose, with the death's sound only.
    sounds.clear();
    Hit(*e, 30);
    // Stops in the middle of the kick. The runner has 40 health left, so the next hit of 100 kills
    // it, and the pose must be back at rest in that same call, before another frame runs.
    t.Step(0.02f);
    Hit(*e, 100);
    // The killing blow raises OnDie and not OnHit, so the three hits count as two hurts and one
    // death.
    EXPECT_EQ(hurt, 2);
    EXPECT_EQ(died, 1);
    EXPECT_EQ(sounds, (std::vector<std::string>{"EnemyHit", "EnemyDeath"}));
    EXPECT_NEAR(Gv::Quaternion::Angle(rest, part->LocalRotation()), 0, 1e-3f);
}

// What a shot is worth against each enemy: the rifle needs a short burst, the sniper one shot.
TEST_F(EnemyTest, WeaponsKillInTheirNumberOfHits) {
    Ground();
    // The counts bound the damage of a shot: ten Ak47 hits for 300 health but not nine means at
    // least 30 and less than 33.4, which also gives four hits for 100. One M40 shot must do at
    // least 100.
    struct Case {
        const char* weapon;
        const char* enemy;
        int hits;
    } cases[] = {{"Ak47", "Runner", 4}, {"Ak47", "Brute", 10}, {"M40", "Runner", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.weapon) + " on " + c.enemy);
        Enemy* e = SpawnEnemy(c.enemy, {});
        const float shot = ShotDamage(c.weapon);
        ASSERT_GT(shot, 0);
        // Runs no times when one hit is enough, so the check below then just confirms that the
        // enemy starts alive.
        for (int i = 1; i < c.hits; ++i) Hit(*e, shot);
        EXPECT_FALSE(e->IsDie()) << "alive after " << c.hits - 1;
        Hit(*e, shot);
        EXPECT_TRUE(e->IsDie()) << "dead after " << c.hits;
    }
}

TEST_F(EnemyTest, OneRocketKillsAPackOfRunners) {
    Ground();
    auto loaded = t.resources().TryLoad<Gv::TemplateAsset>("Prefabs/Projectiles/Rocket");
    ASSERT_TRUE(loaded) << loaded.Error();
    auto rocket = *loaded;
    // The radius belongs to the rocket and the damage to the weapon that fires it, so the blast
    // below is put together from two templates.
    const float radius = rocket->Root()->GetComponent<RocketBullet>()->DamageArea();
    // Five abreast and a second row: a pack as it comes down a lane.
    std::vector<Enemy*> pack;
    for (Vector3 at :
         {Vector3{-2, 0, 0}, {-1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {-1, 0, 1.5f}, {1, 0, 1.5f}})
        pack.push_back(SpawnEnemy("Runner", at));
    t.Step(Dt);
    // Calls the blast directly, without a rocket in flight. The outer runners at x -2 and 2 are
    // farthest from its centre, about 2.06 units, and must still lose their full 100 health.
    Explosion::Sweep(t.engine(), {0, 0, 0.5f}, radius, ShotDamage("Bazooka"), 0);
    for (Enemy* e : pack) EXPECT_TRUE(e->IsDie()) << "runner at x " << e->Object().Position().x;
}

}  // namespace
}  // namespace Quillfern::Gravelin::Tests
