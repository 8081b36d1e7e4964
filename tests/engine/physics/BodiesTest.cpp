// Rigid bodies, forces, kinematic switching, triggers and joints, stepped with chosen frame times.
#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "PhysicsFixture.h"

namespace Gv::Tests {
namespace {

void ExpectNear(Vector3 a, Vector3 b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(PhysicsTest, BodiesStepOnScaledGameTimeAndRestOnTheGround) {
    Ground();
    Rigidbody* ball = Ball("Ball", {0, 20, 0});
    t.engine().GetTime().timeScale = 0.5f;
    t.Step(1.0f / 60, 60);  // one real second: half a second of game time, 25 fixed steps
    EXPECT_NEAR(ball->Velocity().y, -9.81f * 25 * 0.02f, 1e-3f);
    EXPECT_LT(ball->Object().Position().y, 20 - 1.0f);

    t.engine().GetTime().timeScale = 1;
    t.Step(1.0f / 60, 240);
    EXPECT_NEAR(ball->Object().Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(ball->Velocity().Magnitude(), 0, 0.05f);
}

TEST_F(PhysicsTest, ImpulseAtAPointMovesAndTurnsABody) {
    Rigidbody* ball = Ball("Ball", {0, 0, 0}, 0.5f, 2);
    ball->SetUseGravity(false);
    ball->AddImpulseAtPosition({0, 0, 10}, {0.5f, 0, 0});
    ExpectNear(ball->Velocity(), {0, 0, 5}, 1e-4f);
    // Off the centre the push turns it: about -Y for a push along +Z at +X (right-hand cross product).
    EXPECT_LT(ball->AngularVelocity().y, -1);

    t.Step(0.02f, 10);
    EXPECT_NEAR(ball->Object().Position().z, 1.0f, 1e-3f);
}

TEST_F(PhysicsTest, ExplosionPushesFromTheNearestPointWithFalloff) {
    struct Case {
        const char* what;
        Vector3 position;
        float radius, upwards;
        Vector3 velocity;  // of the 2 kg ball right after a 10 N·s explosion at the origin
    };
    const Vector3 lifted = Vector3{2.5f, 2, 0}.Normalized();
    const Case cases[] = {
        {"nearest point 2.5 away of 10", {3, 0, 0}, 10, 0, {0.75f * 10 / 2, 0, 0}},
        {"lowered centre lifts the push", {3, 0, 0}, 10, 2, lifted * (0.75f * 10 / 2)},
        {"no radius: full force", {3, 0, 0}, 0, 0, {10.0f / 2, 0, 0}},
        {"beyond the radius", {0, 0, 12}, 10, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rigidbody* ball = Ball("Ball", c.position, 0.5f, 2);
        ball->SetUseGravity(false);
        ball->AddExplosionForce(10, {0, 0, 0}, c.radius, c.upwards, ForceMode::Impulse);
        ExpectNear(ball->Velocity(), c.velocity, 1e-3f);
        t.engine().DestroyImmediate(&ball->Object());
    }
}

TEST_F(PhysicsTest, KinematicBodiesIgnoreForcesAndFollowTheirObjects) {
    Ground();
    Rigidbody* body = Ball("Limb", {0, 3, 0});
    body->SetKinematic(true);
    Rigidbody* crate = Ball("Crate", {-2, 0.5f, 0});
    crate->SetDrag(0, crate->AngularDrag());

    body->AddForce({0, 0, 100});
    body->AddForce({0, 0, 10}, ForceMode::Impulse);
    body->AddExplosionForce(100, {0, 2, 0}, 10, 0, ForceMode::Impulse);
    body->SetVelocity({5, 0, 0});
    t.Step(0.02f, 25);
    EXPECT_EQ(body->Velocity(), Vector3::Zero());
    ExpectNear(body->Object().Position(), {0, 3, 0}, 1e-6f);

    // Moved by code, the body is where the object is, and pushes what is in its way.
    for (int i = 1; i <= 50; ++i) {
        body->MovePosition({-2 + 3 * i / 50.0f - 3, 0.5f, 0});
        t.Step(0.02f);
    }
    EXPECT_GT(crate->Object().Position().x, -1.6f) << "pushed along by the kinematic body";
    RaycastHit hit;
    ASSERT_TRUE(world().Raycast({-2, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.rigidbody.Get(), body);

    // Back to physics it falls, keeping the speed its last motion gave it (none after a still step).
    body->MovePosition({-10, 4, 0});
    t.Step(0.02f, 2);
    body->SetKinematic(false);
    t.Step(0.02f, 25);
    EXPECT_NEAR(body->Object().Position().y, 4 - 0.5f * 9.81f * 0.5f * 0.5f, 0.1f);
    EXPECT_NEAR(body->Object().Position().x, -10, 1e-3f);
}

TEST_F(PhysicsTest, UnsimulatedBodiesAreOutOfTheWorldAndComeBackWhereTheirObjectIs) {
    Ground();
    Rigidbody* limb = Ball("Limb", {0, 3, 0});
    limb->SetKinematic(true);
    limb->SetSimulated(false);
    Rigidbody* ball = Ball("Ball", {0, 6, 0});
    Rigidbody* dynamic = Ball("Parked", {5, 6, 0});
    dynamic->SetSimulated(false);
    t.Step(0.02f, 60);

    RaycastHit hit;
    ASSERT_TRUE(world().Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->Object().Name(), "Ball") << "the ball fell through the parked limb";
    EXPECT_NEAR(ball->Object().Position().y, 0.5f, 0.05f);
    std::vector<Handle<Collider>> found;
    EXPECT_EQ(world().OverlapSphere({0, 3, 0}, 0.6f, found), 0);
    EXPECT_NEAR(dynamic->Object().Position().y, 6, 1e-6f) << "a parked body does not fall";
    EXPECT_EQ(dynamic->Velocity(), Vector3::Zero());

    // Moved while parked, it comes back where its object stands, and falls from there onto the ground.
    limb->Object().SetPosition({-3, 2, 0});
    limb->SetSimulated(true);
    limb->SetKinematic(false);
    ASSERT_TRUE(world().Raycast({-3, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.rigidbody.Get(), limb);
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-3f);
    t.Step(0.02f, 120);
    EXPECT_NEAR(limb->Object().Position().y, 0.5f, 0.05f);

    // Made kinematic and dynamic again while parked, a body still falls once it is back.
    dynamic->SetKinematic(true);
    dynamic->SetKinematic(false);
    dynamic->SetSimulated(true);
    t.Step(0.02f, 120);
    EXPECT_NEAR(dynamic->Object().Position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, ABodyBackFromParkingRestsOnTheGroundHoweverLongItWasAway) {
    // Back where it was, its box is inside the bounds the broadphase kept for it, which Bullet does
    // not pair again; moved while away, Bullet pairs it itself. Each way it must stand on the ground
    // from its first step back, not sink until its box leaves those bounds.
    struct Case {
        int stepsAway;
        Vector3 moved;  // while parked
        Rigidbody* ball = nullptr;
        float heightSoonAfter = 0;
    };
    Case cases[] = {{0, {}}, {1, {}}, {30, {}}, {30, {6, 0, 0}}};
    Ground();
    float lane = -15;
    for (Case& c : cases) c.ball = Ball("Ball", {0, 0.5f, lane += 6});  // at rest, and awake
    t.Step(0.02f, 5);
    for (Case& c : cases) c.ball->SetSimulated(false);
    for (int step = 0; step <= 40; ++step) {
        for (Case& c : cases) {
            if (step == c.stepsAway) {
                c.ball->Object().SetPosition(c.ball->Object().Position() + c.moved);
                c.ball->SetSimulated(true);
            }
            if (step == c.stepsAway + 3) c.heightSoonAfter = c.ball->Object().Position().y;
        }
        t.Step(0.02f, 1);
    }
    for (const Case& c : cases) {
        // Unsupported, three steps of gravity would take it 2.4 cm down.
        EXPECT_NEAR(c.heightSoonAfter, 0.5f, 0.005f) << c.stepsAway << " steps away";
        EXPECT_NEAR(c.ball->Object().Position().y, 0.5f, 0.005f) << c.stepsAway << " steps away";
    }
}

TEST_F(PhysicsTest, SwitchedOffObjectsKeepTheirPhysicsOutOfTheWorldAndComeBackWhereTheyStand) {
    Ground();
    BoxCollider* wall = Box("Wall", {5, 1, 0}, {1, 1, 1});
    BoxCollider* zone = Box("Zone", {-3, 1.5f, 0}, {2, 2, 2});
    zone->SetTrigger(true);
    auto* entries = zone->Object().AddComponent<TriggerRecorder>();
    Rigidbody* ball = Ball("Ball", {-3, 0.5f, 0});
    t.Step(0.02f, 5);
    ASSERT_EQ(entries->entered.size(), 1u);
    const int objects = world().BulletWorld().getNumCollisionObjects();

    ball->Object().SetActive(false);
    wall->Object().SetActive(false);
    RaycastHit hit;
    EXPECT_FALSE(world().Raycast({5, 5, 0}, {0, -1, 0}, hit, 4.9f)) << "the wall is out of queries";
    ball->Object().SetPosition({-3, 4, 0});
    t.Step(0.02f, 10);
    EXPECT_EQ(world().BulletWorld().getNumCollisionObjects(), objects) << "kept while off, not freed";
    EXPECT_NEAR(ball->Object().Position().y, 4, 1e-6f) << "a switched-off body does not fall";

    ball->Object().SetActive(true);
    wall->Object().SetActive(true);
    ASSERT_TRUE(world().Raycast({5, 5, 0}, {0, -1, 0}, hit, 4.9f));
    EXPECT_EQ(hit.collider.Get(), wall);
    t.Step(0.02f, 120);
    EXPECT_NEAR(ball->Object().Position().y, 0.5f, 0.05f) << "fell from where it was put";
    EXPECT_EQ(entries->entered.size(), 2u) << "coming back inside the zone is a new entry";
    EXPECT_EQ(world().BulletWorld().getNumCollisionObjects(), objects);
}

TEST_F(PhysicsTest, AColliderSwitchedOffOnItsOwnIsKeptOutOfTheWorldAndComesBack) {
    // An enemy's body capsule goes off when it dies and on when its copy comes back from the pool:
    // its Bullet object is kept, parked, both times.
    BoxCollider* ground = Ground();
    Rigidbody* ball = Ball("Ball", {0, 0.5f, 0});
    t.Step(0.02f, 30);
    const int objects = world().BulletWorld().getNumCollisionObjects();

    ground->SetEnabled(false);
    RaycastHit hit;
    EXPECT_FALSE(world().Raycast({3, 5, 0}, {0, -1, 0}, hit, 10)) << "out of queries";
    t.Step(0.02f, 30);
    EXPECT_LT(ball->Object().Position().y, 0) << "out of contacts";
    EXPECT_EQ(world().BulletWorld().getNumCollisionObjects(), objects) << "kept while off";

    ball->Object().SetPosition({0, 2, 0});
    ball->SetVelocity({});
    ground->SetEnabled(true);
    ASSERT_TRUE(world().Raycast({3, 5, 0}, {0, -1, 0}, hit, 10));
    EXPECT_EQ(hit.collider.Get(), ground);
    t.Step(0.02f, 120);
    EXPECT_NEAR(ball->Object().Position().y, 0.5f, 0.05f) << "lands on it again";
    EXPECT_EQ(world().BulletWorld().getNumCollisionObjects(), objects);
}

TEST_F(PhysicsTest, ABodyTurnedDynamicAtRestOnTheGroundStaysOnIt) {
    // Kinematic bodies never pair with the ground; turned dynamic inside their broadphase margin they
    // must pair at once, not fall through it.
    BoxCollider* ground = Ground();
    Rigidbody* body = Ball("Body", {0, 0.5f, 0});
    body->SetKinematic(true);
    t.Step(0.02f, 10);
    body->SetKinematic(false);
    float lowest = 1;
    for (int i = 0; i < 60; ++i) {
        t.Step(0.02f);
        lowest = std::min(lowest, body->Object().Position().y);
    }
    EXPECT_GT(lowest, 0.5f - 0.01f) << "sank into the ground before touching it";

    // A layer change keeps the body in the world and takes effect at once, both ways.
    body->Object().SetLayer(12);
    world().IgnoreLayerCollision(12, ground->Layer());
    t.Step(0.02f, 30);
    EXPECT_LT(body->Object().Position().y, 0) << "falls through a ground it no longer meets";
    body->Object().SetPosition({0, 0.5f, 0});
    body->SetVelocity({});
    body->Object().SetLayer(Layers::Default);
    t.Step(0.02f, 60);
    EXPECT_NEAR(body->Object().Position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, SpeedIsCappedAfterImpulsesAndSteps) {
    Rigidbody* ball = Ball("Ball", {0, 0, 0}, 0.5f, 1);
    ball->SetUseGravity(false);
    ball->AddForce({0, 0, 1000}, ForceMode::Impulse);
    EXPECT_NEAR(ball->Velocity().Magnitude(), Rigidbody::DefaultMaxSpeed, 1e-3f);
    ball->SetMaxSpeed(5);
    EXPECT_NEAR(ball->Velocity().z, 5, 1e-4f);
    ball->SetUseGravity(true);
    t.Step(0.02f, 100);
    EXPECT_NEAR(ball->Velocity().Magnitude(), 5, 1e-3f) << "falling never goes beyond the cap";
}

TEST_F(PhysicsTest, TriggerReportsEntryOnceToBothObjects) {
    Ground();
    BoxCollider* trigger = Box("Zone", {0, 3, 0}, {4, 1, 4});
    trigger->SetTrigger(true);
    auto* zone = trigger->Object().AddComponent<TriggerRecorder>();
    Rigidbody* ball = Ball("Ball", {0, 6, 0});
    auto* ballLog = ball->Object().AddComponent<TriggerRecorder>();
    // A ball on a layer that does not meet the trigger's is not reported.
    Rigidbody* ghost = Ball("Ghost", {1.5f, 6, 1.5f});
    ghost->Object().SetLayer(12);
    world().IgnoreLayerCollision(12, Layers::Default);

    t.Step(1.0f / 60, 180);
    ASSERT_EQ(zone->entered.size(), 1u);
    EXPECT_EQ(zone->entered[0].Get(), ball->GetComponent<Collider>());
    ASSERT_EQ(ballLog->entered.size(), 1u);
    EXPECT_EQ(ballLog->entered[0].Get(), trigger);
    EXPECT_NEAR(ball->Object().Position().y, 0.5f, 0.05f) << "fell through the trigger onto the ground";
    EXPECT_LT(ghost->Object().Position().y, -5) << "its layer ignores the ground too";

    // Leaving and coming back is a new entry.
    ball->Object().SetPosition({0, 3, 0});
    t.Step(0.02f);
    EXPECT_EQ(zone->entered.size(), 2u);
}

TEST_F(PhysicsTest, CharacterJointsHoldATwoBodyChain) {
    // A kinematic anchor with two hanging links, each jointed at its top to the body above.
    SceneObject* root = t.SpawnJson(R"({"name": "Chain", "position": [0, 5, 0],
        "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider", "size": [0.4, 0.4, 0.4]}],
        "children": [{"name": "Upper", "position": [0, -1, 0],
          "components": [{"type": "Rigidbody"}, {"type": "CapsuleCollider", "radius": 0.2, "height": 1},
                         {"type": "CharacterJoint", "connectedBody": "", "anchor": [0, 0.5, 0], "axis": [0, 1, 0],
                          "swingAxis": [1, 0, 0], "swing1Limit": 90, "swing2Limit": 90}],
          "children": [{"name": "Lower", "position": [0, -1, 0],
            "components": [{"type": "Rigidbody"}, {"type": "CapsuleCollider", "radius": 0.2, "height": 1},
                           {"type": "CharacterJoint", "connectedBody": "Upper", "anchor": [0, 0.5, 0],
                            "axis": [0, 1, 0], "swingAxis": [1, 0, 0], "swing1Limit": 90, "swing2Limit": 90}]}]}]})");
    ASSERT_TRUE(root);
    SceneObject* upper = root->Find("Upper");
    SceneObject* lower = root->Find("Upper/Lower");
    auto* upperJoint = upper->GetComponent<CharacterJoint>();
    auto* lowerJoint = lower->GetComponent<CharacterJoint>();
    ASSERT_EQ(upperJoint->ConnectedBody(), root->GetComponent<Rigidbody>());

    lower->GetComponent<Rigidbody>()->AddForce({3, 0, 0}, ForceMode::Impulse);
    t.Step(1.0f / 60, 180);
    EXPECT_LT(upperJoint->PivotGap(), 0.02f);
    EXPECT_LT(lowerJoint->PivotGap(), 0.02f);
    EXPECT_NEAR(Vector3::Distance(upper->Position(), root->Position()), 1, 0.05f);
    EXPECT_NEAR(Vector3::Distance(lower->Position(), upper->Position()), 1, 0.05f);
    EXPECT_LT(lower->Position().y, upper->Position().y) << "the chain hangs";

    // Torn apart by hand, a projected joint snaps back within one step; an unprojected one only slowly.
    for (bool projection : {false, true}) {
        SCOPED_TRACE(projection ? "projection" : "no projection");
        lowerJoint->SetProjection(projection);
        lower->SetPosition(upper->Position() + Vector3{0, -3, 0});
        t.Step(0.02f);
        if (projection) {
            EXPECT_LE(lowerJoint->PivotGap(), lowerJoint->Settings().projectionDistance + 0.01f);
        } else {
            EXPECT_GT(lowerJoint->PivotGap(), 0.5f);
        }
        t.Step(1.0f / 60, 120);
    }
}

}  // namespace
}  // namespace Gv::Tests
