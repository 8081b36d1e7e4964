#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/Damage.h"
#include "support/TestEngine.h"

namespace Quillfern::Gravelin {
namespace {

using Gv::Vector3;

// A damage receiver that keeps what it was given; on its first blast it can let a kinematic body go,
// the way a dying enemy switches to its ragdoll.
class Target : public Gv::Component, public ITakesDamage {
    GRAVELIN_COMPONENT(Target)
public:
    std::vector<ExplosiveDamage> blasts;
    std::vector<Damage> strikes;
    Gv::Rigidbody* loosenOnBlast = nullptr;
    Vector3 velocityWhenDamaged{-1, -1, -1};

    Gv::SceneObject& GetTransform() override { return Object(); }
    void ApplyDirectDamage(const Damage& d) override { strikes.push_back(d); }
    void ApplyExplosiveDamage(const ExplosiveDamage& d) override {
        blasts.push_back(d);
        if (loosenOnBlast) {
            velocityWhenDamaged = loosenOnBlast->Velocity();
            loosenOnBlast->SetKinematic(false);
        }
    }
};

class DamageTest : public ::testing::Test {
protected:
    Gv::Tests::TestEngine t;

    void SetUp() override { Gv::PhysicsWorld::Of(t.engine()).SetGravity({0, 0, 0}); }

    Gv::SceneObject* Object(const char* name, Vector3 position, Gv::SceneObject* parent = nullptr) {
        Gv::SceneObject* o = t.Create(name, parent);
        o->SetPosition(position);
        return o;
    }
    Gv::SphereCollider* Sphere(Gv::SceneObject* o, float radius, Vector3 center = {}) {
        auto* c = o->AddComponent<Gv::SphereCollider>();
        c->SetRadius(radius);
        c->SetCenter(center);
        return c;
    }
    void Sweep(Vector3 c, float r, float d, float m) { Explosion::Sweep(t.engine(), c, r, d, m); }
};

TEST_F(DamageTest, FallOffByDistanceOfTheReferencePoint) {
    // Radius 10, 40 at the centre. The collider is large enough to reach into the sphere from 15 units.
    struct Case {
        float distance;
        float expected;
    } cases[] = {{0, 40}, {5, 20}, {10, 0}, {15, 20}, {2, 32}};
    for (const Case& c : cases) {
        Gv::SceneObject* o = Object("Target", {c.distance, 0, 0});
        auto* target = o->AddComponent<Target>();
        Sphere(o, 6);
        Sweep({0, 0, 0}, 10, 40, 0.5f);
        ASSERT_EQ(target->blasts.size(), 1u) << "at " << c.distance;
        const ExplosiveDamage& b = target->blasts[0];
        EXPECT_NEAR(b.DamageAmount, c.expected, 1e-3f) << "at " << c.distance;
        EXPECT_FLOAT_EQ(b.BlastForce, 20);
        EXPECT_FLOAT_EQ(b.Radius, 10);
        EXPECT_FLOAT_EQ(b.UpwardModifier, 10);
        EXPECT_EQ(b.Position, Vector3(0, 0, 0));
        // A prop's blast names no projectile and no strike.
        EXPECT_FALSE(b.Bullet.Id());
        EXPECT_FALSE(b.Hit.collider.Id());
        EXPECT_EQ(b.Hit.distance, 0);
        t.engine().DestroyImmediate(o);
    }
}

TEST_F(DamageTest, OneCallPerReceiverOneImpulsePerCollider) {
    // A receiver with three colliders in the sphere, each on its own child.
    Gv::SceneObject* enemy = Object("Enemy", {3, 0, 0});
    auto* target = enemy->AddComponent<Target>();
    for (int i = 0; i < 3; ++i) Sphere(Object("Limb", {3, 0, static_cast<float>(i) - 1}, enemy), 0.3f);

    // Two bodies of equal mass at mirrored places: one with three colliders, one with one.
    Gv::SceneObject* triple = Object("Triple", {0, 0, 4});
    auto* tripleBody = triple->AddComponent<Gv::Rigidbody>();
    for (int i = 0; i < 3; ++i) Sphere(triple, 0.5f);
    Gv::SceneObject* single = Object("Single", {0, 0, -4});
    auto* singleBody = single->AddComponent<Gv::Rigidbody>();
    Sphere(single, 0.5f);

    Sweep({0, 0, 0}, 10, 50, 0.1f);
    EXPECT_EQ(target->blasts.size(), 1u);
    float one = singleBody->Velocity().Magnitude();
    ASSERT_GT(one, 0.01f);
    EXPECT_NEAR(tripleBody->Velocity().Magnitude(), 3 * one, 0.05f * one);
    EXPECT_GT(tripleBody->Velocity().z, 0);
    EXPECT_LT(singleBody->Velocity().z, 0);
}

TEST_F(DamageTest, ReceiverFoundOnGrandparentAndNoneAboveIsOnlyPushed) {
    Gv::SceneObject* root = Object("Root", {2, 0, 0});
    auto* target = root->AddComponent<Target>();
    Gv::SceneObject* leg = Object("Leg", {2, 0, 0}, Object("Hips", {2, 0, 0}, root));
    Sphere(leg, 0.5f);
    EXPECT_EQ(FindDamageReceiver(*leg->GetComponent<Gv::Collider>()), target);

    Gv::SceneObject* crate = Object("Crate", {-2, 0, 0});
    auto* body = crate->AddComponent<Gv::Rigidbody>();
    Sphere(crate, 0.5f);
    EXPECT_EQ(FindDamageReceiver(*crate->GetComponent<Gv::Collider>()), nullptr);

    Sweep({0, 0, 0}, 10, 50, 0.1f);
    ASSERT_EQ(target->blasts.size(), 1u);
    EXPECT_NEAR(target->blasts[0].DamageAmount, 40, 1e-3f);
    EXPECT_LT(body->Velocity().x, -0.01f);
}

TEST_F(DamageTest, AllDamageComesBeforeTheFirstPush) {
    // The receiver frees its kinematic body when damaged; the push that follows must move it.
    Gv::SceneObject* o = Object("Enemy", {3, 0, 0});
    auto* body = o->AddComponent<Gv::Rigidbody>();
    body->SetKinematic(true);
    Sphere(o, 0.5f);
    auto* target = o->AddComponent<Target>();
    target->loosenOnBlast = body;

    bool effectsShown = false;
    Explosion::Sweep(t.engine(), {0, 0, 0}, 10, 50, 0.1f, {}, {}, [&] {
        effectsShown = true;
        EXPECT_EQ(target->blasts.size(), 1u) << "effects run after the damage";
        EXPECT_EQ(body->Velocity().Magnitude(), 0) << "and before the pushes";
    });
    EXPECT_TRUE(effectsShown);
    EXPECT_EQ(target->velocityWhenDamaged.Magnitude(), 0);
    EXPECT_GT(body->Velocity().x, 0.01f);
}

}  // namespace
}  // namespace Quillfern::Gravelin
