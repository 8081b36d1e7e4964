// CPU skinning: baked shapes follow the bones against their bind poses.
#include "engine/render/SkinnedMeshRenderer.h"

#include <gtest/gtest.h>

#include "support/TestEngine.h"

namespace Gv::Tests {
namespace {

::testing::AssertionResult Near(Vector3 got, Vector3 want) {
    if ((got - want).Magnitude() < 1e-4f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.x << "," << got.y << "," << got.z << ") want ("
                                         << want.x << "," << want.y << "," << want.z << ")";
}

// A body at (10, 0, 0) turned 90° about Y, with bones A (local (0, 1, 0)) and B (local (0, 3, 0))
// under it. Vertices (body space): v0 on A, v1 on B, v2 half on each, v3 on none.
struct Rig {
    TestEngine t;
    SceneObject* body = t.Create("Body");
    SceneObject* a = t.Create("A", body);
    SceneObject* b = t.Create("B", body);
    SkinnedMeshRenderer* skin = nullptr;

    Rig() {
        body->SetLocalPosition({10, 0, 0});
        body->SetLocalRotation(Quaternion::Euler(0, 90, 0));
        a->SetLocalPosition({0, 1, 0});
        b->SetLocalPosition({0, 3, 0});
        skin = body->AddComponent<SkinnedMeshRenderer>();
        skin->bones = {a, b};
        skin->boneWeights = {{0, 1, -1, 0}, {1, 1, -1, 0}, {0, 0.5f, 1, 0.5f}, {}};
        auto m = std::make_shared<Mesh>();
        m->positions = {{1, 1, 0}, {1, 3, 0}, {0, 2, 1}, {5, 5, 5}};
        m->normals = {{1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}};
        m->uvs = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        m->indices = {0, 1, 2, 1, 3, 2};
        skin->SetSharedMesh(m);
    }
};

TEST(SkinnedMeshRenderer, BakedShapeFollowsWeightedBones) {
    struct Case {
        const char* pose;
        void (*apply)(Rig&);
        Vector3 v0, v1, v2, v3;
        Vector3 n0;
    };
    const Case cases[] = {
        {"bind pose", [](Rig&) {}, {1, 1, 0}, {1, 3, 0}, {0, 2, 1}, {5, 5, 5}, {1, 0, 0}},
        {"A raised by 2",
         [](Rig& r) {
             r.a->SetLocalPosition({0, 3, 0});
         },
         {1, 3, 0},
         {1, 3, 0},
         {0, 3, 1},
         {5, 5, 5},
         {1, 0, 0}},
        // B turned 90° about Y: (1, 0, 0) from B goes to (0, 0, -1).
        {"B turned",
         [](Rig& r) { r.b->SetLocalRotation(Quaternion::Euler(0, 90, 0)); },
         {1, 1, 0},
         {0, 3, -1},
         {0.5f, 2, 0.5f},
         {5, 5, 5},
         {1, 0, 0}},
        {"A turned",
         [](Rig& r) { r.a->SetLocalRotation(Quaternion::Euler(0, 90, 0)); },
         {0, 1, -1},
         {1, 3, 0},
         {0.5f, 2, 0.5f},
         {5, 5, 5},
         {0, 0, -1}},
        // Moving and turning the whole body keeps the shape in its own space.
        {"body moved",
         [](Rig& r) {
             r.body->SetLocalPosition({-4, 7, 2});
             r.body->SetLocalRotation(Quaternion::Euler(30, 0, 0));
         },
         {1, 1, 0},
         {1, 3, 0},
         {0, 2, 1},
         {5, 5, 5},
         {1, 0, 0}},
        // A bone that is gone leaves its vertices at the bind pose.
        {"A destroyed",
         [](Rig& r) {
             r.b->SetLocalPosition({0, 5, 0});
             r.t.engine().DestroyImmediate(r.a);
         },
         {1, 1, 0},
         {1, 5, 0},
         {0, 3, 1},
         {5, 5, 5},
         {1, 0, 0}},
    };
    for (const Case& c : cases) {
        Rig rig;
        c.apply(rig);
        Mesh out;
        out.positions = {{9, 9, 9}};  // stale contents are replaced
        uint32_t version = out.version;
        rig.skin->BakeMesh(out);
        ASSERT_EQ(out.positions.size(), 4u) << c.pose;
        EXPECT_TRUE(Near(out.positions[0], c.v0)) << c.pose;
        EXPECT_TRUE(Near(out.positions[1], c.v1)) << c.pose;
        EXPECT_TRUE(Near(out.positions[2], c.v2)) << c.pose;
        EXPECT_TRUE(Near(out.positions[3], c.v3)) << c.pose;
        EXPECT_TRUE(Near(out.normals[0], c.n0)) << c.pose;
        EXPECT_EQ(out.indices, rig.skin->SharedMesh()->indices) << c.pose;
        EXPECT_EQ(out.uvs.size(), 4u) << c.pose;
        EXPECT_NE(out.version, version) << c.pose;
    }
}

TEST(SkinnedMeshRenderer, LoadsFromTemplateAndReportsBadBones) {
    TestEngine t;
    SceneObject* root = t.SpawnJson(R"({"name": "Worm", "position": [0, 0, 0], "components": [
        {"type": "SkinnedMeshRenderer", "mesh": "Box", "bones": ["Tail"],
         "boneWeights": [{"bone0": 0, "weight0": 1}, {"bone0": 3, "weight0": 1}]}],
        "children": [{"name": "Tail", "position": [0, 0, 2]}]})");
    ASSERT_NE(root, nullptr);
    auto* skin = root->GetComponent<SkinnedMeshRenderer>();
    ASSERT_NE(skin, nullptr);
    ASSERT_NE(skin->SharedMesh(), nullptr);
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "vertex 1 names bone 3 of 1"));
    root->Children()[0]->SetLocalPosition({0, 0, 4});
    Mesh out;
    skin->BakeMesh(out);
    const Mesh& bind = *skin->SharedMesh();
    ASSERT_EQ(out.positions.size(), bind.positions.size());
    EXPECT_TRUE(Near(out.positions[0], bind.positions[0] + Vector3{0, 0, 2}));
    EXPECT_TRUE(Near(out.positions[1], bind.positions[1]));  // its only influence is out of range
    EXPECT_TRUE(Near(out.positions[2], bind.positions[2]));  // no weights given
}

}  // namespace
}  // namespace Gv::Tests
