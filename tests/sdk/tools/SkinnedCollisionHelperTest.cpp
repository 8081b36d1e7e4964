// The skinned collision helper keeps a real mesh collider on the baked shape, five times a second.
#include "sdk/tools/SkinnedCollisionHelper.h"

#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld.h"
#include "sdk/SdkTypes.h"
#include "support/TestEngine.h"

namespace {

using namespace Gv;

// A unit box skinned wholly to the child "Bone"; the bone is raised 1 unit per frame, so the
// collider's height tells which frame's pose it was baked from.
struct Body {
    Tests::TestEngine t;
    SceneObject* root = nullptr;
    SceneObject* bone = nullptr;
    MeshCollider* collider = nullptr;
    SkinnedCollisionHelper* helper = nullptr;
    int frame = 0;

    Body() {
        Quillfern::RegisterSdkTypes();
        std::string weights;
        for (size_t i = 0; i < Mesh::Box()->positions.size(); ++i)
            weights += std::string(i ? "," : "") + R"({"bone0": 0, "weight0": 1})";
        root = t.SpawnJson(R"({"name": "Body", "components": [
            {"type": "SkinnedMeshRenderer", "mesh": "Box", "bones": ["Bone"], "boneWeights": [)" +
                           weights + R"(]},
            {"type": "MeshCollider"}, {"type": "SkinnedCollisionHelper"}],
            "children": [{"name": "Bone"}]})");
        bone = root->Children().at(0);
        collider = root->GetComponent<MeshCollider>();
        helper = root->GetComponent<SkinnedCollisionHelper>();
    }
    // Raises the bone to the frame's number, runs the frame (0.1 s) and returns the baked height
    // (the bottom of the box is at -0.5 plus the bone's height), or -1 before any bake.
    int Next() {
        bone->SetLocalPosition({0, static_cast<float>(++frame), 0});
        t.Step(0.1f);
        if (collider->Vertices().empty()) return -1;
        float bottom = collider->Vertices()[0].y;
        for (Vector3 v : collider->Vertices()) bottom = std::min(bottom, v.y);
        return static_cast<int>(std::lround(bottom + 0.5f));
    }
};

TEST(SkinnedCollisionHelper, BakesOnFirstRunThenEveryFifthOfASecondWhileActive) {
    Body b;
    ASSERT_TRUE(b.collider && b.helper);
    EXPECT_EQ(b.helper->Mesh(), nullptr);
    b.helper->UpdateCollisionMesh();  // before the first run: nothing
    EXPECT_TRUE(b.collider->Vertices().empty());

    // Frame 1 bakes at first run; the routine started at activation bakes every 0.2 s.
    std::vector<int> seen;
    for (int i = 0; i < 6; ++i) seen.push_back(b.Next());
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 2, 4, 4, 6}));
    ASSERT_NE(b.helper->Mesh(), nullptr);
    EXPECT_EQ(b.helper->Mesh()->positions, b.collider->Vertices());

    // Inactive: no more bakes. Active again: the next bake comes 0.2 s later, and first run is not repeated.
    b.root->SetActive(false);
    for (int i = 0; i < 4; ++i) b.Next();
    b.root->SetActive(true);
    seen.clear();
    for (int i = 0; i < 4; ++i) seen.push_back(b.Next());
    EXPECT_EQ(seen, (std::vector<int>{6, 12, 12, 14}));
}

TEST(SkinnedCollisionHelper, RaysHitTheBakedShape) {
    Body b;
    for (int i = 0; i < 4; ++i) b.Next();  // last bake at frame 4: the box spans 3.5..4.5
    RaycastHit hit;
    auto& physics = PhysicsWorld::Of(b.t.engine());
    ASSERT_TRUE(physics.Raycast({0, 20, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 4.5f, 1e-3f);
    EXPECT_EQ(hit.collider.Get(), b.collider);
}

}  // namespace
