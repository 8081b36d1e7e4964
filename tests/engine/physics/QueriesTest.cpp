// Ray casts, sweeps and overlaps against a real Bullet world.
#include "PhysicsFixture.h"

namespace Gv::Tests {
namespace {

TEST_F(PhysicsTest, RaycastTakesTheClosestAcceptedCollider) {
    BoxCollider* ignored = Box("Ignored", {0, 0, 5}, {1, 1, 1}, Layers::IgnoreRaycast);
    BoxCollider* far = Box("Far", {0, 0, 10});
    BoxCollider* trigger = Box("Trigger", {0, 0, 3});
    trigger->SetTrigger(true);

    struct Case {
        const char* what;
        uint32_t mask;
        QueryTriggerInteraction triggers;
        Collider* expected;
        float distance;
    };
    const Case cases[] = {
        {"default mask and trigger setting", Layers::DefaultQueryMask, QueryTriggerInteraction::UseGlobal,
         trigger, 2.5f},
        {"triggers ignored: the ignore layer is skipped", Layers::DefaultQueryMask,
         QueryTriggerInteraction::Ignore, far, 9.5f},
        {"every layer", Layers::All, QueryTriggerInteraction::Ignore, ignored, 4.5f},
        {"only layer 9", 1u << Layers::Destructible, QueryTriggerInteraction::Collide, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        bool found = world().Raycast({0, 0, 0}, {0, 0, 2}, hit, 100, c.mask, c.triggers);
        ASSERT_EQ(found, c.expected != nullptr);
        if (!found) continue;
        EXPECT_EQ(hit.collider.Get(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
        EXPECT_EQ(hit.rigidbody.Get(), nullptr);
    }
    // A ray shorter than the way to the nearest collider finds nothing.
    RaycastHit hit;
    EXPECT_FALSE(world().Raycast({0, 0, 0}, {0, 0, 1}, hit, 2.0f));

    world().queriesHitTriggers = false;
    ASSERT_TRUE(world().Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider.Get(), far);

    std::vector<RaycastHit> all;
    ASSERT_EQ(
        world().RaycastAll({0, 0, 0}, {0, 0, 1}, all, 100, Layers::All, QueryTriggerInteraction::Collide), 3);
    EXPECT_EQ(all[0].collider.Get(), trigger);
    EXPECT_EQ(all[1].collider.Get(), ignored);
    EXPECT_EQ(all[2].collider.Get(), far);
}

TEST_F(PhysicsTest, SweepStopsAtAWallAndSeesPosesSetThisFrame) {
    BoxCollider* wall = Box("Wall", {5, 0, 0}, {1, 4, 4});
    SceneObject* bullet = t.Create("Bullet");
    auto* capsule = bullet->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.5f);
    capsule->SetHeight(2);
    capsule->SetDirection(0);  // lying along the sweep
    t.Step(0.02f);

    RaycastHit hit;
    ASSERT_TRUE(world().SweepTest(*capsule, {1, 0, 0}, 10, hit));
    EXPECT_EQ(hit.collider.Get(), wall);
    EXPECT_NEAR(hit.distance, 5 - 0.5f - 1, 0.05f);  // the capsule's tip reaches the wall's face
    EXPECT_NEAR(hit.point.x, 4.5f, 0.05f);
    EXPECT_NEAR(hit.normal.x, -1, 1e-2f);

    EXPECT_FALSE(world().SweepTest(*capsule, {0, 0, 1}, 10, hit)) << "a path beside the wall";
    EXPECT_FALSE(world().SweepTest(*capsule, {1, 0, 0}, 3, hit)) << "too short to reach it";
    uint32_t withoutWall = Layers::DefaultQueryMask & ~(1u << Layers::Default);
    EXPECT_FALSE(world().SweepTest(*capsule, {1, 0, 0}, 10, hit, withoutWall))
        << "a mask without the wall's layer";

    // Moved by code in the same frame: both the wall and the swept collider are where they were put.
    wall->Object().SetPosition({3, 0, 0});
    bullet->SetPosition({0, 0, 0.5f});
    ASSERT_TRUE(world().SweepTest(*capsule, {1, 0, 0}, 10, hit));
    EXPECT_NEAR(hit.distance, 3 - 0.5f - 1, 0.05f);
    EXPECT_NEAR(hit.point.z, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, QueriesSeeCollidersAndBodiesMovedThroughTheirAncestors) {
    // A static box and a kinematic ball two levels under a root. Between queries the root moves, the
    // middle object moves while its children's poses still wait to be worked out, and other code reads
    // positions in between: each query finds both where they stand.
    SceneObject* root = t.Create("Root");
    SceneObject* middle = t.Create("Middle", root);
    SceneObject* box = t.Create("Box", middle);
    box->AddComponent<BoxCollider>();
    SceneObject* ball = t.Create("Ball", middle);
    ball->SetLocalPosition({0, 0, 5});
    ball->AddComponent<SphereCollider>();
    ball->AddComponent<Rigidbody>()->SetKinematic(true);
    t.Step(0.02f);
    RaycastHit hit;
    const Vector3 down{0, -1, 0};
    for (Vector3 at : {Vector3{3, 0, 0}, Vector3{-6, 2, 1}, Vector3{0, 0, -2}}) {
        SCOPED_TRACE(at.x);
        root->SetPosition(at);
        (void)box->Position();  // a reader that works out the ancestors' poses only
        middle->SetLocalPosition({1, 0, 0});
        ASSERT_TRUE(world().Raycast(at + Vector3{1, 10, 0}, down, hit));
        EXPECT_EQ(hit.collider.Get(), box->GetComponent<Collider>());
        ASSERT_TRUE(world().Raycast(at + Vector3{1, 10, 5}, down, hit));
        EXPECT_EQ(hit.collider.Get(), ball->GetComponent<Collider>());
        middle->SetLocalPosition({});
        t.Step(0.02f);
        ASSERT_TRUE(world().Raycast(at + Vector3{0, 10, 5}, down, hit));
        EXPECT_EQ(hit.collider.Get(), ball->GetComponent<Collider>());
    }
}

// The scene of the moves below: a box under two ancestors, a kinematic ball beside it, a static wall
// at the root, an empty object to re-parent onto and a projectile capsule held by a gun.
struct MoveScene {
    TestEngine t;
    SceneObject* grand = t.Create("Grand");
    SceneObject* parent = t.Create("Parent", grand);
    SceneObject* box = t.Create("Box", parent);
    SceneObject* ball = t.Create("Ball", parent);
    SceneObject* wall = t.Create("Wall");
    SceneObject* other = t.Create("Other");
    SceneObject* gun = t.Create("Gun");
    CapsuleCollider* bullet;

    MoveScene() {
        box->AddComponent<BoxCollider>();
        ball->SetLocalPosition({3, 0, 0});
        ball->AddComponent<SphereCollider>();
        ball->AddComponent<Rigidbody>()->SetKinematic(true);
        wall->SetPosition({-5, 0, 0});
        wall->AddComponent<BoxCollider>();
        other->SetPosition({0, 0, 10});
        gun->SetPosition({0, 0, -10});
        bullet = t.Create("Bullet", gun)->AddComponent<CapsuleCollider>();
        bullet->SetRadius(0.1f);
        bullet->SetHeight(0.4f);
        bullet->SetDirection(2);
        bullet->Object().SetLayer(Layers::IgnoreRaycast);  // out of the rays' way
        t.Step(0.02f);                                     // every pose read and pushed once
    }
    PhysicsWorld& world() { return PhysicsWorld::Of(t.engine()); }
    // The collider whose top a ray straight down onto `at` meets, or null.
    const Collider* Below(Vector3 at) {
        RaycastHit hit;
        return world().Raycast(at + Vector3{0, 10, 0}, {0, -1, 0}, hit) ? hit.collider.Get() : nullptr;
    }
    const Collider* Swept() {
        RaycastHit hit;
        return world().SweepTest(*bullet, {0, 0, 1}, 20, hit) ? hit.collider.Get() : nullptr;
    }
};

TEST(PhysicsSync, QueriesAndStepsSeeEveryWayAnObjectMoves) {
    // After a step has read every pose, each case moves something one way; the next query, and the
    // query after the next step, find each collider where it now stands and not where it stood.
    struct Case {
        const char* what;
        void (*move)(MoveScene&);
        Vector3 box, ball, wall;
        const char* swept;  // what the gun's projectile meets flying forward
    };
    const Vector3 box{0, 0, 0}, ball{3, 0, 0}, wall{-5, 0, 0};
    const Case cases[] = {
        {"own move",
         [](MoveScene& s) {
             s.box->SetLocalPosition({0, 0, 2});
         },
         {0, 0, 2},
         ball,
         wall,
         "Box"},
        {"parent moved",
         [](MoveScene& s) {
             s.parent->SetLocalPosition({1, 0, 0});
         },
         {1, 0, 0},
         {4, 0, 0},
         wall,
         nullptr},
        {"grandparent turned",
         [](MoveScene& s) { s.grand->SetRotation(Quaternion::Euler(0, 90, 0)); },
         box,
         {0, 0, -3},
         wall,
         "Ball"},
        {"grandparent moved while the box's pose was still to be worked out",
         [](MoveScene& s) {
             s.box->SetLocalPosition({0, 0, 1});
             s.grand->SetPosition({-2, 0, 0});
         },
         {-2, 0, 1},
         {1, 0, 0},
         wall,
         nullptr},
        {"re-parented",
         [](MoveScene& s) { s.box->SetParent(s.other, false); },
         {0, 0, 10},
         ball,
         wall,
         "Box"},
        {"moved while despawned, then spawned",
         [](MoveScene& s) {
             s.box->SetActive(false);
             s.ball->SetActive(false);
             s.parent->SetPosition({0, 0, -3});
             s.box->SetPosition({0, 0, 4});
             s.t.Step(0.02f);
             s.box->SetActive(true);
             s.ball->SetActive(true);
         },
         {0, 0, 4},
         {3, 0, -3},
         wall,
         "Box"},
        {"static wall moved",
         [](MoveScene& s) {
             s.wall->SetPosition({0, 0, -4});
         },
         box,
         ball,
         {0, 0, -4},
         "Wall"},
        {"kinematic ball moved by code",
         [](MoveScene& s) {
             s.ball->SetPosition({0, 0, -2});
         },
         box,
         {0, 0, -2},
         wall,
         "Ball"},
        {"gun moved with its projectile",
         [](MoveScene& s) {
             s.gun->SetPosition({3, 0, -10});
         },
         box, ball, wall, "Ball"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MoveScene s;
        const Collider* boxCollider = s.box->GetComponent<Collider>();
        const Collider* ballCollider = s.ball->GetComponent<Collider>();
        const Collider* wallCollider = s.wall->GetComponent<Collider>();
        c.move(s);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round == 0 ? "before the step" : "after the step");
            EXPECT_EQ(s.Below(c.box), boxCollider);
            EXPECT_EQ(s.Below(c.ball), ballCollider);
            EXPECT_EQ(s.Below(c.wall), wallCollider);
            if (!(c.box == box)) {
                EXPECT_NE(s.Below(box), boxCollider);
            }
            if (!(c.ball == ball)) {
                EXPECT_NE(s.Below(ball), ballCollider);
            }
            if (!(c.wall == wall)) {
                EXPECT_NE(s.Below(wall), wallCollider);
            }
            const Collider* swept = s.Swept();
            EXPECT_EQ(swept ? swept->Object().Name() : "nothing", c.swept ? c.swept : "nothing");
            s.t.Step(0.02f);
        }
    }
}

TEST(PhysicsSync, AnObjectMovedAndDestroyedBeforeTheSyncLeavesNothingBehind) {
    MoveScene s;
    s.box->SetLocalPosition({0, 0, 2});
    s.ball->SetPosition({0, 0, -2});
    s.t.engine().DestroyImmediate(s.box);
    // Its slot taken by a new collider that never moved.
    SceneObject* newcomer = s.t.Create("Newcomer");
    newcomer->SetPosition({0, 0, 6});
    newcomer->AddComponent<SphereCollider>();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(s.Below({0, 0, 2}), nullptr);
        EXPECT_EQ(s.Below({0, 0, 0}), nullptr);
        EXPECT_EQ(s.Below({0, 0, -2}), s.ball->GetComponent<Collider>());
        EXPECT_EQ(s.Below({0, 0, 6}), newcomer->GetComponent<Collider>());
        s.t.Step(0.02f);
    }
}

TEST_F(PhysicsTest, OverlapFindsEveryColliderOfACompoundBody) {
    SceneObject* root =
        t.SpawnJson(R"({"name": "Crate", "components": [{"type": "Rigidbody", "useGravity": false}],
        "children": [
          {"name": "A", "position": [-1, 0, 0], "components": [{"type": "BoxCollider"}]},
          {"name": "B", "components": [{"type": "SphereCollider", "radius": 0.5}]},
          {"name": "C", "position": [1, 0, 0], "layer": "Ignore Raycast", "components": [{"type": "BoxCollider"}]}]})");
    ASSERT_TRUE(root);
    Box("Far", {10, 0, 0});
    auto* body = root->GetComponent<Rigidbody>();
    auto* c = root->Find("C")->GetComponent<Collider>();

    std::vector<Handle<Collider>> found;
    ASSERT_EQ(world().OverlapSphere({0, 0, 0}, 3, found, Layers::All), 3);
    for (auto& h : found) {
        ASSERT_TRUE(h);
        EXPECT_EQ(h->AttachedRigidbody(), body) << h->Object().Name();
        for (auto& other : found)
            if (&other != &h) {
                EXPECT_NE(other.Get(), h.Get()) << "each collider once";
            }
    }
    EXPECT_EQ(world().OverlapSphere({0, 0, 0}, 3, found), 2) << "the default mask leaves out Ignore Raycast";

    // A small sphere touching only the third child reports that child, not the body's first.
    ASSERT_EQ(world().OverlapSphere({1.6f, 0, 0}, 0.2f, found, Layers::All), 1);
    EXPECT_EQ(found[0].Get(), c);
    EXPECT_EQ(world().OverlapSphere({1.8f, 0, 0}, 0.2f, found, Layers::All), 0) << "just short of it";

    // A ray finds the child it crosses, with the body.
    RaycastHit hit;
    ASSERT_TRUE(world().Raycast({1, 5, 0}, {0, -1, 0}, hit, 10, Layers::All));
    EXPECT_EQ(hit.collider.Get(), c);
    EXPECT_EQ(hit.rigidbody.Get(), body);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

TEST_F(PhysicsTest, MeshCollidersAreHitAndBadMeshesReported) {
    SceneObject* floor = t.Create("Floor");
    auto* mesh = floor->AddComponent<MeshCollider>();
    mesh->SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
    floor->SetPosition({0, 1, 0});

    RaycastHit hit;
    ASSERT_TRUE(world().Raycast({2, 6, 2}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider.Get(), mesh);
    EXPECT_NEAR(hit.distance, 5, 1e-3f);
    EXPECT_NEAR(mesh->GetBounds().max.x, 5, 1e-3f);

    mesh->SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}}, {0, 2, 7});
    EXPECT_FALSE(world().Raycast({2, 6, 2}, {0, -1, 0}, hit));
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "'Floor'"));
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "is 7"));
}

TEST_F(PhysicsTest, HitsOutliveTheirColliders) {
    BoxCollider* box = Box("Box", {0, 0, 5});
    RaycastHit hit;
    ASSERT_TRUE(world().Raycast({0, 0, 0}, {0, 0, 1}, hit));
    ASSERT_EQ(hit.collider.Get(), box);

    t.engine().DestroyImmediate(&box->Object());
    EXPECT_EQ(hit.collider.Get(), nullptr);
    EXPECT_FALSE(world().Raycast({0, 0, 0}, {0, 0, 1}, hit));

    // Switched off, a collider leaves the world; switched on again, it is back.
    BoxCollider* other = Box("Other", {0, 0, 6});
    other->Object().SetActive(false);
    EXPECT_FALSE(world().Raycast({0, 0, 0}, {0, 0, 1}, hit));
    other->Object().SetActive(true);
    EXPECT_TRUE(world().Raycast({0, 0, 0}, {0, 0, 1}, hit));
}

}  // namespace
}  // namespace Gv::Tests
