// The frame list built headless: what the null renderer counts is what a backend draws.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/DrawQueue.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "support/TestEngine.h"

namespace Gv::Tests {
namespace {

// Installs a counting renderer in a fresh engine for each test. The engine takes ownership of it,
// and the plain pointer stays good as long as t lives.
class FrameListTest : public ::testing::Test {
protected:
    FrameListTest() { renderer = &Renderer::Install(t.engine(), std::make_unique<NullRenderer>()); }

    // Spawns an object at the origin, named after its mesh. Without a texture the material is left
    // untextured, which puts it in another group than a textured one.
    MeshRenderer* Add(const std::string& mesh, const std::string& shader = "Standard",
                      std::shared_ptr<Texture> texture = nullptr) {
        auto* r = t.Create(mesh)->AddComponent<MeshRenderer>();
        r->SetMesh(mesh);
        r->SetShader(shader);
        if (texture) r->material.SetTexture(texture);
        return r;
    }
    void AddCamera(bool sky = false) {
        SceneObject* o = t.Create("Camera");
        o->SetLocalPosition({0, 2, -10});
        // The sky is off unless asked for, as it costs a draw call of its own and would shift the
        // counts below.
        o->AddComponent<Camera>()->sky = sky;
    }
    // The default clip of zero size stands for no clipping.
    static UiQuad Quad(const Image* image, Rect clip = {0, 0, 0, 0}) {
        UiQuad q;
        q.image = image;
        q.clip = clip;
        return q;
    }

    TestEngine t;
    Renderer* renderer;
};

TEST_F(FrameListTest, GroupsSharedMeshesAndTexturesOpaqueFirstWithShadowCastersCounted) {
    AddCamera(true);
    t.Create("Sun")->AddComponent<Light>();
    auto crate = Texture::Create(2, 2);
    for (int i = 0; i < 30; ++i) Add("Capsule");                // enemies: one group
    Add("Capsule")->castShadows = false;                        // same mesh, no shadow: its own group
    for (int i = 0; i < 3; ++i) Add("Box", "Standard", crate);  // textured crates: one group
    Add("Box");                                                 // untextured box: another
    Add("Quad", "Sprites/Default");                             // transparent: last, casts nothing
    Add("Sphere", "Unlit/Color");                               // unlit: casts nothing

    t.Step();
    const FrameList& f = renderer->LastFrame();
    // Groups split by mesh, shader, texture and shadow casting: two of capsules, two of boxes, one
    // quad and one sphere.
    ASSERT_EQ(f.groups.size(), 6u);
    EXPECT_TRUE(f.shadows);
    EXPECT_TRUE(f.groups.back().shader->transparent);
    struct Want {
        std::string mesh;
        bool textured, casts;
        uint32_t count;
    };
    std::vector<Want> got;
    // The running sum of the counts. Each group has to start where the one before it ended, so
    // there is no gap or overlap in the instance array.
    uint32_t next = 0;
    for (const InstanceGroup& g : f.groups) {
        EXPECT_EQ(g.first, next) << "groups cover the instances in order";
        next += g.count;
        got.push_back({g.mesh->name, g.image != nullptr, g.castsShadows, g.count});
    }
    // All four values are compared, because two groups share the name Capsule and two share Box.
    auto has = [&](const Want& w) {
        return std::any_of(got.begin(), got.end(), [&](const Want& g) {
            return g.mesh == w.mesh && g.textured == w.textured && g.casts == w.casts && g.count == w.count;
        });
    };
    for (const Want& w :
         {Want{"Capsule", false, true, 30}, Want{"Capsule", false, false, 1}, Want{"Box", true, true, 3},
          Want{"Box", false, true, 1}, Want{"Sphere", false, false, 1}, Want{"Quad", false, false, 1}})
        EXPECT_TRUE(has(w)) << w.mesh << " textured " << w.textured << " casts " << w.casts << " x"
                            << w.count;
    const RenderStats& s = renderer->Stats();
    // 30 + 1 capsules, 3 + 1 boxes, the quad and the sphere.
    EXPECT_EQ(s.instances, 37);
    // 30 capsules and 4 boxes. The capsule with castShadows off, the transparent quad and the
    // unlit sphere are left out.
    EXPECT_EQ(s.shadowCasters, 34);
    // In the view 30 capsules go out as 9 + 9 + 9 + 3, three calls more than one per group, so 9
    // in all. In the shadow map texture does not matter: the four boxes share one call beside the
    // capsules' four. With the sky that makes 15.
    EXPECT_EQ(s.drawCalls, (6 + 3) + (4 + 1) + 1)
        << "groups (30 capsules take four calls of up to nine), the shadow map's calls (by casting "
           "mesh), the sky";
}

// Opaque instances of a group are listed nearest first, so nearer ones hide the rest before they
// are shaded; transparent ones keep the order they came in.
TEST_F(FrameListTest, OpaqueInstancesComeNearestFirstAndTransparentOnesAsTheyCame) {
    AddCamera();
    // Out of order on purpose, so sorted and unsorted results cannot be confused.
    const float depths[] = {30, 10, 20, 15};
    for (float z : depths) {
        Add("Capsule")->Object().SetLocalPosition({0, 0, z});
        Add("Quad", "Sprites/Default")->Object().SetLocalPosition({1, 0, z});
    }
    t.Step();
    const FrameList& f = renderer->LastFrame();
    ASSERT_EQ(f.groups.size(), 2u);
    // Reads the depth back from each instance of a group. Element 14 of the model matrix is the z
    // of its translation, with x and y in 12 and 13.
    auto zs = [&](const InstanceGroup& g) {
        std::vector<float> out;
        for (uint32_t i = g.first; i < g.first + g.count; ++i) out.push_back(f.instances[i].model[14]);
        return out;
    };
    // The opaque group is first and sorted by depth. The transparent one is second and has the
    // order in which the quads were made.
    EXPECT_EQ(zs(f.groups[0]), (std::vector<float>{10, 15, 20, 30}));
    EXPECT_EQ(zs(f.groups[1]), (std::vector<float>{30, 10, 20, 15}));
}

// Visibility and shadow casting are decided separately for each object, so a box can be in one
// list, in both or in neither.
TEST_F(FrameListTest, DrawsWhatTheCameraSeesAndCastsWhatReachesTheShadowMap) {
    AddCamera();                             // at z = -10, looking along +z
    t.Create("Sun")->AddComponent<Light>();  // shining along +z too
    // Set here so that the cases do not hang on the default distance.
    t.engine().Service<RenderSettings>().shadowDistance = 48;
    struct Case {
        Vector3 at;
        bool seen, casts;
    } cases[] = {
        {{0, 0, 5}, true, true},       // ahead
        {{0, 0, -20}, false, true},    // behind the camera, between it and the light
        {{0, 0, -200}, false, false},  // behind the light's reach
        {{200, 0, 14}, false, false},  // far to the side
        {{0, 0, 400}, true, false},    // seen, beyond the shadowed distance
    };
    for (const Case& c : cases) Add("Box")->Object().SetLocalPosition(c.at);

    t.Step();
    const FrameList& f = renderer->LastFrame();
    // Finds a box by its translation. This works because each case has a place of its own, and
    // both group lists index the same instance array.
    auto holds = [&](const std::vector<InstanceGroup>& groups, Vector3 at) {
        for (const InstanceGroup& g : groups)
            for (uint32_t i = g.first; i < g.first + g.count; ++i) {
                const float* m = f.instances[i].model;
                if (Vector3{m[12], m[13], m[14]} == at) return true;
            }
        return false;
    };
    for (const Case& c : cases) {
        EXPECT_EQ(holds(f.groups, c.at), c.seen) << c.at.x << "," << c.at.z;
        EXPECT_EQ(holds(f.shadowGroups, c.at), c.casts) << c.at.x << "," << c.at.z;
    }
    const RenderStats& s = renderer->Stats();
    // Seen are the boxes at z = 5 and z = 400; the casters are those at z = 5 and z = -20. The one
    // behind the camera counts as a caster although it is not an instance of the view.
    EXPECT_EQ(s.instances, 2);
    EXPECT_EQ(s.shadowCasters, 2);
    EXPECT_EQ(s.drawCalls, 2) << "one group each for the view and the shadow map";
}

// The detail level is picked twice, by size on screen for the view and by size in the shadow map
// for casting, so one object can use a different mesh in each.
TEST_F(FrameListTest, RoundShapesThatLookSmallDrawTheirCoarseCopy) {
    // The choice depends on size in pixels, so the screen size is fixed.
    t.engine().GetScreen().SetSize(540, 960);
    AddCamera();                             // at z = -10, looking along +z
    t.Create("Sun")->AddComponent<Light>();  // shining along +z too
    const Mesh* fine = Mesh::BuiltIn("Capsule").get();
    const Mesh* coarse = fine->coarse.get();
    // The expected mesh is a pointer to either copy of the capsule, or null where the object
    // should be absent from that list.
    struct Case {
        Vector3 at;
        float scale;
        const Mesh *seen, *cast;
    } cases[] = {
        {{0, 0, 10}, 1, fine, fine},        // near: tens of pixels on screen and in the shadow map
        {{2, 0, 0}, 0.2f, fine, coarse},    // a limb: big enough on screen, a few texels in the map
        {{0, 0, 390}, 1, coarse, nullptr},  // far off: a few pixels, beyond the shadowed distance
    };
    for (const Case& c : cases) {
        SceneObject& o = Add("Capsule")->Object();
        o.SetLocalPosition(c.at);
        o.SetLocalScale(Vector3::One() * c.scale);
    }
    t.Step();
    const FrameList& f = renderer->LastFrame();
    // Gives null when no instance stands at that place, which matches the null expected for the
    // caster that is too far off.
    auto meshAt = [&](const std::vector<InstanceGroup>& groups, Vector3 at) -> const Mesh* {
        for (const InstanceGroup& g : groups)
            for (uint32_t i = g.first; i < g.first + g.count; ++i) {
                const float* m = f.instances[i].model;
                if (Vector3{m[12], m[13], m[14]} == at) return g.mesh;
            }
        return nullptr;
    };
    for (const Case& c : cases) {
        EXPECT_EQ(meshAt(f.groups, c.at), c.seen) << c.at.z;
        EXPECT_EQ(meshAt(f.shadowGroups, c.at), c.cast) << c.at.z;
    }
    // The two fine capsules share a group and the far one has its own. In the shadow map the fine
    // and the coarse capsule are one group each.
    EXPECT_EQ(f.groups.size(), 2u);
    EXPECT_EQ(f.shadowGroups.size(), 2u);
}

// Covers a scene without a light and one whose light has shadows switched off. Both leave a single
// call, the box in the view.
TEST_F(FrameListTest, NoShadowsWithoutALightThatCastsThem) {
    AddCamera();
    Add("Box");
    struct Case {
        bool light, lightCasts;
    } cases[] = {{false, false}, {true, false}};
    for (const Case& c : cases) {
        SceneObject* sun = nullptr;
        // The inner assignment keeps the object so that it can be destroyed at the end of the
        // pass.
        if (c.light) (sun = t.Create("Sun"))->AddComponent<Light>()->shadows = c.lightCasts;
        t.Step();
        EXPECT_FALSE(renderer->LastFrame().shadows) << "light " << c.light;
        EXPECT_EQ(renderer->Stats().drawCalls, 1);
        if (sun) t.engine().DestroyImmediate(sun);
    }
}

TEST_F(FrameListTest, UiQuadsBatchWhileImageAndClipStayTheSame) {
    // Batches are told apart by the image's address, so two images with equal contents still count
    // as different. The quads point at these locals, which outlive the step.
    Image a(2, 2), b(2, 2);
    DrawQueue& q = t.engine().Service<DrawQueue>();
    Rect clip{0, 0, 10, 10};
    // a a | b | b(clipped) b(clipped) | a | plain
    for (const UiQuad& quad :
         {Quad(&a), Quad(&a), Quad(&b), Quad(&b, clip), Quad(&b, clip), Quad(&a), Quad(nullptr)})
        q.uiQuads.push_back(quad);
    Add("Box");  // no camera: the scene is not drawn, the UI is

    t.Step();
    const FrameList& f = renderer->LastFrame();
    EXPECT_FALSE(f.hasView);
    ASSERT_EQ(f.uiBatches.size(), 5u);
    // Seven quads give five batches. The later quad with image a does not join the first two:
    // quads paint in order, and merging across b could change what covers what. A change of clip
    // alone also starts a batch.
    uint32_t counts[] = {2, 1, 2, 1, 1};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(f.uiBatches[i].count, counts[i]) << "batch " << i;
    // The third batch starts after 2 + 1 quads.
    EXPECT_EQ(f.uiBatches[2].first, 3u);
    EXPECT_EQ(renderer->Stats().drawCalls, 5);
    EXPECT_EQ(renderer->Stats().uiQuads, 7);
    EXPECT_EQ(renderer->Stats().instances, 0);
    EXPECT_TRUE(q.uiQuads.empty()) << "the queue is cleared after the frame";
}

TEST_F(FrameListTest, EffectsCountOneCallPerKindAndSkipShortRibbons) {
    AddCamera();
    DrawQueue& q = t.engine().Service<DrawQueue>();
    // Marks where a ribbon starts in the shared list of points; the points pushed after it belong
    // to that ribbon until the next mark.
    q.BeginRibbon();
    q.ribbonPoints.push_back({});  // one point: not drawn
    t.Step();
    EXPECT_EQ(renderer->Stats().drawCalls, 0);

    // The first step emptied the queue, so the single point from above does not count here.
    for (int i = 0; i < 5; ++i) q.billboards.push_back({});
    q.BeginRibbon();
    q.ribbonPoints.push_back({});
    q.BeginRibbon();
    q.ribbonPoints.push_back({{0, 0, 0}});
    q.ribbonPoints.push_back({{1, 0, 0}});
    q.lines.push_back({});
    t.Step();
    // Of the two ribbons queued, the one with a single point is left out.
    EXPECT_EQ(renderer->LastFrame().ribbonsDrawn, 1);
    // One call each for the five billboards, the ribbon and the line.
    EXPECT_EQ(renderer->Stats().drawCalls, 3);
    EXPECT_EQ(renderer->Stats().billboards, 5);
}

}  // namespace
}  // namespace Gv::Tests
