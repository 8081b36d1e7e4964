/*
 * Damages destructible props and checks the moment they break: the event is raised, the whole prop
 * is hidden and debris appears in its place. Damage is applied by direct calls and no engine step
 * is run, so debris velocities are those given at the break itself. The fixture counts OnDestroyed
 * calls, which shows that damage after the break has no further effect.
 */
#include <gtest/gtest.h>

#include "engine/kits/Destructible.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "support/TestEngine.h"

namespace Gv {
namespace {

class DestructibleTest : public ::testing::Test {
protected:
    Tests::TestEngine t;
    // Crate hands the prop a plain pointer to this template's root, so the fixture holds the
    // template for as long as the test may spawn from it.
    std::shared_ptr<TemplateAsset> debris;
    int destroyedCalls = 0;
    void Count() { ++destroyedCalls; }

    // A crate: the kit on the root, the whole crate with its collider as a child; its debris is two
    // loose boards either side of the centre.
    Destructible* Crate(Vector3 at) {
        auto loaded =
            TemplateAsset::FromJson(&t.resources(), "debris", Json::parse(R"({"name": "Boards", "children": [
            {"name": "Left", "position": [-0.3, 0, 0], "components": [{"type": "Rigidbody"},
                {"type": "BoxCollider", "size": [0.2, 1, 1]}]},
            {"name": "Right", "position": [0.3, 0, 0], "components": [{"type": "Rigidbody"},
                {"type": "BoxCollider", "size": [0.2, 1, 1]}]}]})"));
        // EXPECT, because an ASSERT can't be used in a function that returns a value.
        EXPECT_TRUE(loaded) << loaded.Error();
        if (loaded) debris = *loaded;
        SceneObject* crate = t.SpawnJson(R"({"name": "Crate", "components": [
            {"type": "Destructible", "hitPoints": 100, "intact": "Whole"}],
            "children": [{"name": "Whole", "components": [{"type": "BoxCollider"}]}]})");
        crate->SetPosition(at);
        auto* d = crate->GetComponent<Destructible>();
        d->debris = debris->Root();
        d->OnDestroyed.Subscribe<&DestructibleTest::Count>(this);
        return d;
    }
};

TEST_F(DestructibleTest, BreaksOnceWhenHitPointsAreUsedUp) {
    PhysicsWorld::Of(t.engine()).SetGravity({0, 0, 0});
    Destructible* d = Crate({0, 0, 0});
    d->ApplyDamage(60);
    EXPECT_FLOAT_EQ(d->CurrentHitPoints(), 40);
    EXPECT_EQ(destroyedCalls, 0);
    EXPECT_EQ(d->SpawnedDebris(), nullptr);

    // 40 points are left after the first hit, so 50 breaks the crate. The blast lies at x = -5, to
    // the left of both boards, so each must gain speed towards positive x.
    d->ApplyDamage(DestructibleExplosion{50, 20, {-5, 0, 0}, 10, 0});
    EXPECT_EQ(destroyedCalls, 1);
    EXPECT_TRUE(d->IsDestroyed());
    EXPECT_FALSE(d->Object().Find("Whole")->ActiveSelf());
    EXPECT_TRUE(d->Object().ActiveSelf()) << "only the whole prop is hidden";

    // The debris stands where the crate stood and flies away from the blast.
    SceneObject* boards = d->SpawnedDebris();
    ASSERT_NE(boards, nullptr);
    for (Rigidbody* b : boards->GetComponentsInChildren<Rigidbody>()) EXPECT_GT(b->Velocity().x, 0.1f);

    d->ApplyDamage(500);
    d->ApplyDamage(DestructibleExplosion{500, 20, {}, 10, 0});
    EXPECT_EQ(destroyedCalls, 1);
}

TEST_F(DestructibleTest, DirectDamageBreaksWithoutPushingAndSelfHiddenPropStillRaises) {
    Destructible* d = Crate({2, 0, 0});
    d->ApplyDamage(100);
    ASSERT_EQ(destroyedCalls, 1);
    // Plain damage has no direction to push in, and with no step run gravity has not acted either,
    // so an exact zero can be expected.
    for (Rigidbody* b : d->SpawnedDebris()->GetComponentsInChildren<Rigidbody>())
        EXPECT_EQ(b->Velocity().Magnitude(), 0);
    EXPECT_EQ(d->SpawnedDebris()->Position(), Vector3(2, 0, 0));

    // Without an intact child the prop's own object is hidden, after its handlers heard the news.
    SceneObject* barrel =
        t.SpawnJson(R"({"name": "Barrel", "components": [{"type": "Destructible", "hitPoints": 10}]})");
    auto* own = barrel->GetComponent<Destructible>();
    bool activeWhenHeard = false;
    // Notes whether the prop was still active while its handler ran. That fixes the order: first
    // the event, then the hiding.
    struct Listener {
        Destructible* d;
        bool* seen;
        void Heard() { *seen = d->Object().ActiveSelf(); }
    } listener{own, &activeWhenHeard};
    own->OnDestroyed.Subscribe<&Listener::Heard>(&listener);
    own->ApplyDamage(10);
    EXPECT_TRUE(activeWhenHeard);
    EXPECT_FALSE(barrel->ActiveSelf());
}

}  // namespace
}  // namespace Gv
