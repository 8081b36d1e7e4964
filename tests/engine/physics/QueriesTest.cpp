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
