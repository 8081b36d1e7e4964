// Real GL under EGL: pixels drawn by the renderer and read back.
#include <gtest/gtest.h>

#include "GlFixture.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawQueue.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace Gv::Tests {
namespace {

::testing::AssertionResult Near(Color32 got, Color32 want, int tolerance = 3) {
    // The tolerance applies to each channel by itself, so a colour that is off by 3 in all four
    // still passes.
    auto d = [](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)); };
    if (d(got.r, want.r) <= tolerance && d(got.g, want.g) <= tolerance && d(got.b, want.b) <= tolerance &&
        d(got.a, want.a) <= tolerance)
        return ::testing::AssertionSuccess();
    // The casts make the channels print as numbers; a uint8_t would be streamed as a character.
    return ::testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b)
                                         << "," << int(got.a) << ") want (" << int(want.r) << ","
                                         << int(want.g) << "," << int(want.b) << "," << int(want.a) << ")";
}

const Color32 red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};

// A 2×2 texture: bottom row red, green; top row blue, white.
std::shared_ptr<Texture> Checker() {
    // Point filtering keeps the texels hard-edged when stretched, which the exact comparison below
    // depends on.
    auto tex = Texture::Create(2, 2, FilterMode::Point);
    tex->image->At(0, 0) = red;
    tex->image->At(1, 0) = green;
    tex->image->At(0, 1) = blue;
    tex->image->At(1, 1) = white;
    return tex;
}

// Clear, stretch the checker over the right half, and read back into a bigger image at an offset:
// the same expectations for the GL renderer and the null renderer's CPU targets.
void CheckTargetReadBack(Renderer& r) {
    // The right half is 4×6 pixels, so each of the 2×2 texels covers 2×3 of them.
    auto target = r.CreateRenderTarget(8, 6);
    r.SetRenderTarget(target.get());
    r.Clear(true, true, Color{0, 0, 0, 0});
    // The rectangle is in fractions of the target: 0.5 of 8 pixels starts the picture at x = 4.
    r.DrawTexture({0.5f, 0, 0.5f, 1}, *Checker());
    // Filled with a value that occurs nowhere else, so a stray write outside the copied area shows
    // up.
    Image out(12, 10, Color32{9, 9, 9, 9});
    // Source pixel (0,0) lands at (3,2), so x 3 to 10 and y 2 to 7 are overwritten.
    r.ReadPixels({0, 0, 8, 6}, out, 3, 2);
    // Unbound before the target is destroyed at the end of the function.
    r.SetRenderTarget(nullptr);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            int tx = x - 3, ty = y - 2;
            Color32 want{9, 9, 9, 9};  // outside the copied rectangle: untouched
            // Inside the copy, columns 0 to 3 keep the cleared colour. Columns 4 and 5 show the
            // left texels, 6 and 7 the right ones, and rows 0 to 2 the bottom row of the texture.
            if (tx >= 0 && tx < 8 && ty >= 0 && ty < 6) {
                if (tx < 4)
                    want = {0, 0, 0, 0};
                else
                    want = ty < 3 ? (tx < 6 ? red : green) : (tx < 6 ? blue : white);
            }
            ASSERT_TRUE(Near(out.At(x, y), want, 0)) << "at " << x << "," << y;
        }
}

TEST_F(GlTest, RenderTargetReadsBackKnownPixels) {
    CheckTargetReadBack(*renderer);
    // Used on its own without an engine, as drawing into targets needs no frame.
    NullRenderer null;
    CheckTargetReadBack(null);
}

TEST_F(GlTest, ObjectsLandWhereTheCameraProjectsThem) {
    SceneObject* camObj = t->Create("Camera");
    camObj->SetLocalPosition({0.5f, 1, -6});
    camObj->SetLocalRotation(Quaternion::Euler(5, 10, 0));
    auto* cam = camObj->AddComponent<Camera>();
    cam->backgroundColor = Color::Black();
    SceneObject* cube = t->Create("Cube");
    // Kept small, because perspective pulls the centroid of a large cube away from its projected
    // centre.
    cube->SetLocalScale({0.4f, 0.4f, 0.4f});
    auto* mr = cube->AddComponent<MeshRenderer>();
    mr->SetShader("Unlit/Color");
    mr->material.color = Color::Red();

    struct Case {
        Vector3 position;
        bool orthographic;
    };
    // Three perspective cases at different depths and sides, then one orthographic, since the two
    // projections take different paths to the screen.
    for (Case c : {Case{{0, 0, 0}, false}, Case{{-0.4f, 1.8f, 1}, false}, Case{{1.5f, -1.5f, 3}, false},
                   Case{{-1, -2, 0}, true}}) {
        cam->orthographic = c.orthographic;
        cube->SetLocalPosition(c.position);
        Vector3 p = cam->WorldToScreenPoint(c.position);
        // A cube cut by the edge would have its centroid shifted, so each case must lie at least 5
        // pixels inside.
        ASSERT_TRUE(p.x > 5 && p.x < W - 5 && p.y > 5 && p.y < H - 5) << "case off screen";
        Image img = Frame();
        // The centroid of the red pixels is the cube's projected centre.
        double sx = 0, sy = 0;
        // Counts the red pixels. Half a pixel is added to each coordinate because screen points
        // are continuous and a pixel's centre lies at .5.
        int n = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (img.At(x, y).r > 128) sx += x + 0.5, sy += y + 0.5, ++n;
        // Also keeps the divisions below from running with n = 0.
        ASSERT_GT(n, 4) << "cube at " << c.position.x << "," << c.position.y << " not drawn";
        EXPECT_NEAR(sx / n, p.x, 1.0) << "case " << c.position.x << "," << c.position.y;
        EXPECT_NEAR(sy / n, p.y, 1.0) << "case " << c.position.x << "," << c.position.y;
    }
}

TEST_F(GlTest, SharedMeshesDrawInstancedWithTheirOwnColours) {
    SceneObject* camObj = t->Create("Camera");
    camObj->SetLocalPosition({0, 0, -10});
    camObj->AddComponent<Camera>()->backgroundColor = Color::Black();
    // 150 small capsules behind, two boxes in front: two groups, colours per instance; the capsules'
    // group takes eight calls, as a call takes at most MaxIndicesPerDraw indices.
    for (int i = 0; i < 150; ++i) {
        // A grid of 15 by 10: x runs from -7 to 7 and y from -5 to 4. Capsule 17, for example,
        // stands at (-5, -4).
        SceneObject* o = t->Create("Enemy");
        o->SetLocalPosition({static_cast<float>(i % 15) - 7, static_cast<float>(i / 15) - 5, 20});
        o->SetLocalScale({0.2f, 0.2f, 0.2f});
        o->AddComponent<MeshRenderer>()->SetMesh("Capsule");
    }
    Vector3 spots[2] = {{-1.5f, 0, 0}, {1.5f, 0, 0}};
    Color colours[2] = {Color::Green(), Color::Blue()};
    for (int i = 0; i < 2; ++i) {
        SceneObject* o = t->Create("Box");
        o->SetLocalPosition(spots[i]);
        auto* r = o->AddComponent<MeshRenderer>();
        r->SetShader("Unlit/Color");
        r->material.color = colours[i];
    }
    Image img = Frame();
    EXPECT_EQ(renderer->LastFrame().groups.size(), 2u);
    // Eight calls for 150 capsules means at least 19 in a call. The fine capsule fits nine and
    // would need 17 calls, so these far, small ones go out as the coarse copy. The boxes add one
    // call, and without a light there are none for shadows.
    EXPECT_EQ(renderer->Stats().drawCalls, 8 + 1);
    EXPECT_EQ(renderer->Stats().instances, 152);
    auto* cam = Camera::Main(t->engine());
    for (int i = 0; i < 2; ++i) {
        Vector3 p = cam->WorldToScreenPoint(spots[i]);
        // The unlit shader returns the material's colour unchanged, so the middle of each box can
        // be compared directly. Both boxes are in one draw call, so a shared colour would fail for
        // one of them.
        EXPECT_TRUE(Near(img.At(int(p.x), int(p.y)), Color32(colours[i]))) << "box " << i;
    }
}

// A mesh too big to share a batch buffer with many copies of itself: a group of it is drawn in
// several calls, each starting at its own instance.
TEST_F(GlTest, AGroupLargerThanOneDrawSplitsAndEachInstanceKeepsItsPlaceAndColour) {
    SceneObject* camObj = t->Create("Camera");
    camObj->SetLocalPosition({0, 0, -10});
    camObj->AddComponent<Camera>()->backgroundColor = Color::Black();
    std::shared_ptr<Mesh> dense = Mesh::Sphere(16, 10);
    const uint32_t perDraw = InstancesPerDraw(*dense);
    // With one instance per draw the split would have no later instances to get wrong.
    ASSERT_GE(perDraw, 2u);
    // If a draw takes 4, this makes 9 balls in draws of 4, 4 and 1.
    const int count = static_cast<int>(perDraw) * 2 + 1;  // two full draws and one of a single instance
    std::vector<Vector3> spots;
    std::vector<Color> colours;
    // Rows of five, 1.6 apart so that the balls do not cover each other. Ball 7 is in column 2 of
    // row 1, at x = 0 and y = -0.8.
    for (int i = 0; i < count; ++i) {
        SceneObject* o = t->Create("Ball");
        spots.push_back(
            {static_cast<float>(i % 5) * 1.6f - 3.2f, static_cast<float>(i / 5) * 1.6f - 2.4f, 0});
        o->SetLocalPosition(spots.back());
        auto* r = o->AddComponent<MeshRenderer>();
        r->SetMesh(dense);
        r->SetShader("Unlit/Color");
        // The hue is i / count and stays below 1, where it would be back at the first ball's red,
        // so the colours all differ.
        colours.push_back(Color::HSVToRGB(static_cast<float>(i) / static_cast<float>(count), 1, 1));
        r->material.color = colours.back();
    }
    Image img = Frame();
    EXPECT_EQ(renderer->Stats().drawCalls, 3);
    // The frame list's own count has to split groups in the same way as the renderer does.
    EXPECT_EQ(renderer->Stats().drawCalls, renderer->LastFrame().Count().drawCalls);
    auto* cam = Camera::Main(t->engine());
    // Samples every ball. If the second or third draw began at the wrong instance, its balls would
    // miss their places or have the colours of others.
    for (int i = 0; i < count; ++i) {
        Vector3 p = cam->WorldToScreenPoint(spots[static_cast<size_t>(i)]);
        EXPECT_TRUE(Near(img.At(int(p.x), int(p.y)), Color32(colours[static_cast<size_t>(i)])))
            << "ball " << i;
    }
}

TEST_F(GlTest, QueueDrawsBillboardsRibbonsAndUiQuadsThenEmpties) {
    SceneObject* camObj = t->Create("Camera");
    camObj->SetLocalPosition({0, 0, -10});
    auto* cam = camObj->AddComponent<Camera>();
    cam->backgroundColor = Color::Black();
    DrawQueue& q = t->engine().Service<DrawQueue>();

    Vector3 particleAt{-1.5f, 2, 0};
    q.billboards.push_back({particleAt, 1.5f, Color::Green(), 30});
    q.BeginRibbon();
    // The points lie at x = -2, -0.7, 0.6 and 1.9. The check below samples x = -0.05, halfway
    // between the middle two.
    for (int i = 0; i < 4; ++i) q.ribbonPoints.push_back({{-2.0f + i * 1.3f, -2.5f, 0}, 0.6f, Color::Blue()});
    UiQuad clipped;  // covers x 40..60, clipped to x < 50
    // Corners go from bottom left over top left and top right to bottom right.
    Vector2 c[4] = {{40, 10}, {40, 30}, {60, 30}, {60, 10}};
    std::copy(c, c + 4, clipped.corners);
    clipped.color = Color::Red();
    clipped.clip = {0, 0, 50, H};
    q.uiQuads.push_back(clipped);
    UiQuad half = clipped;  // half-transparent white over the left part, drawn later
    // The copy brought the red quad's clip along; an empty one switches clipping off.
    half.clip = {};
    half.color = {1, 1, 1, 0.5f};
    Vector2 hc[4] = {{30, 10}, {30, 30}, {45, 30}, {45, 10}};
    std::copy(hc, hc + 4, half.corners);
    q.uiQuads.push_back(half);

    Image img = Frame();
    Vector3 p = cam->WorldToScreenPoint(particleAt);
    EXPECT_GT(img.At(int(p.x), int(p.y)).g, 200) << "billboard centre";
    Vector3 r = cam->WorldToScreenPoint({-0.05f, -2.5f, 0});
    EXPECT_GT(img.At(int(r.x), int(r.y)).b, 150) << "ribbon middle";
    // After clipping, red covers x 40 to 50 and the white quad x 30 to 45. So 47 is red alone, 42
    // has both and 33 has white alone.
    EXPECT_TRUE(Near(img.At(47, 20), red)) << "inside the clip";
    EXPECT_TRUE(Near(img.At(55, 20), {0, 0, 0, 255})) << "clipped away";
    // Half of white and half of red: red stays at 255, while green and blue rise to about 128. The
    // order matters, as red drawn last would hide the white.
    EXPECT_TRUE(Near(img.At(42, 20), {255, 128, 128, 255}, 4)) << "blended over red";
    EXPECT_TRUE(Near(img.At(33, 20), {128, 128, 128, 255}, 4)) << "blended over the background";
    EXPECT_TRUE(q.billboards.empty() && q.ribbonPoints.empty() && q.ribbonStarts.empty() &&
                q.uiQuads.empty());
}

TEST_F(GlTest, OutlineShaderRingsOpaquePixels) {
    const Shader* outline = Shader::Find("Quillfern/SimpleOutline");
    ASSERT_NE(outline, nullptr);
    // A 4×4 opaque red square in the middle of a transparent 16×16 texture.
    auto tex = Texture::Create(16, 16, FilterMode::Point);
    for (int y = 6; y < 10; ++y)
        for (int x = 6; x < 10; ++x) tex->image->At(x, y) = red;
    Material m(*outline);
    m.SetColor("_OutlineColor", Color::Green());
    m.SetFloat("_OutlineSize", 2);
    // As large as the texture, so one texel falls on one pixel and the positions below can be read
    // as texels.
    auto target = renderer->CreateRenderTarget(16, 16);
    renderer->SetRenderTarget(target.get());
    // Cleared to transparent so that the alpha shows where the shader wrote.
    renderer->Clear(true, true, Color::Clear());
    renderer->DrawTexture({0, 0, 1, 1}, *tex, &m);
    Image out(16, 16);
    renderer->ReadPixels({0, 0, 16, 16}, out);
    renderer->SetRenderTarget(nullptr);
    EXPECT_TRUE(Near(out.At(7, 7), red)) << "the source stays on top";
    // The square fills 6 to 9 on both axes. Each point is 2 texels outside it, the full outline
    // size: x = 4 (from 4.5) on the left, x = 11 on the right, then above and below.
    for (Vector2 ring : {Vector2{4.5f, 7}, Vector2{11, 8}, Vector2{7, 11}, Vector2{8, 4}}) {
        Color32 px = out.At(int(ring.x), int(ring.y));
        EXPECT_TRUE(px.g > 200 && px.r < 30 && px.a > 200) << "outline at " << ring.x << "," << ring.y;
    }
    // At least 5 texels from the square, well past the outline.
    for (Vector2 far : {Vector2{1, 1}, Vector2{14, 8}, Vector2{8, 14}})
        EXPECT_EQ(out.At(int(far.x), int(far.y)).a, 0) << "nothing at " << far.x << "," << far.y;
}

// One of everything the renderer draws goes into the scene, so a kind counted by the frame list
// but drawn in another number of calls, or the reverse, makes the totals differ.
TEST_F(GlTest, DrawsTheCallsTheFrameListCounts) {
    SceneObject* camObj = t->Create("Camera");
    camObj->SetLocalPosition({0, 3, -10});
    camObj->AddComponent<Camera>()->sky = true;
    t->Create("Sun")->AddComponent<Light>();
    for (int i = 0; i < 30; ++i) {
        SceneObject* o = t->Create("Enemy");
        o->SetLocalPosition({static_cast<float>(i % 6) - 3, 0, static_cast<float>(i / 6)});
        o->AddComponent<MeshRenderer>()->SetMesh("Capsule");
    }
    t->Create("Ground")->AddComponent<MeshRenderer>()->SetMesh("Plane");
    auto* glass = t->Create("Glass")->AddComponent<MeshRenderer>();
    glass->SetMesh("Quad");
    glass->SetShader("Sprites/Default");
    DrawQueue& q = t->engine().Service<DrawQueue>();
    q.billboards.push_back({{0, 1, 0}, 1, Color::Green(), 0});
    q.lines.push_back({{0, 0, 0}, {1, 1, 1}, Color::Red()});
    Image icon(2, 2);
    UiQuad plain, textured;
    textured.image = &icon;
    // The two plain quads are next to each other and form one batch; the textured one needs a
    // second.
    q.uiQuads.insert(q.uiQuads.end(), {plain, plain, textured});

    Frame();
    // Worked out from the frame list alone, whereas Stats holds what the GL renderer recorded
    // while drawing.
    RenderStats want = renderer->LastFrame().Count();
    const RenderStats& got = renderer->Stats();
    EXPECT_EQ(got.drawCalls, want.drawCalls);
    EXPECT_EQ(got.instances, want.instances);
    EXPECT_EQ(got.shadowCasters, want.shadowCasters);
    // The 30 capsules and the ground. The glass is transparent and casts nothing.
    EXPECT_EQ(got.shadowCasters, 31);
    EXPECT_EQ(got.billboards, want.billboards);
    EXPECT_EQ(got.uiQuads, want.uiQuads);
    // Capsules (four calls of up to nine) and ground in the shadow map; in the view the near capsules
    // (two calls), the far ones (their coarse copy on this small screen) and the ground; glass, sky,
    // line, billboard, two UI batches.
    EXPECT_EQ(got.drawCalls, (4 + 1) + (2 + 1 + 1) + 1 + 1 + 1 + 1 + 2);
}

TEST_F(GlTest, ABoxShadowsTheGroundAlongTheLight) {
    SceneObject* camObj = t->Create("Camera");
    camObj->SetLocalPosition({0, 12, 0});
    camObj->SetLocalRotation(Quaternion::Euler(90, 0, 0));  // straight down, +Z up the screen
    auto* cam = camObj->AddComponent<Camera>();
    SceneObject* sun = t->Create("Sun");
    sun->SetLocalRotation(Quaternion::Euler(60, 0, 0));  // down and towards +Z
    auto* light = sun->AddComponent<Light>();
    auto* ground = t->Create("Ground")->AddComponent<MeshRenderer>();
    ground->SetMesh("Plane");
    ground->material.color = {0.5f, 0.5f, 0.5f, 1};  // lit ground stays below full white
    SceneObject* box = t->Create("Box");
    box->SetLocalPosition({0, 3, 0});
    box->AddComponent<MeshRenderer>();

    // The box's shadow falls 3 / tan 60° ≈ 1.7 m along +Z from under it; elsewhere the ground is lit.
    auto brightness = [&](const Image& img, Vector3 world) {
        Vector3 p = cam->WorldToScreenPoint(world);
        Color32 c = img.At(int(p.x), int(p.y));
        return int(c.r) + c.g + c.b;
    };
    Image img = Frame();
    // Close to the shadow's centre at z = 1.73, and well inside the box's half width.
    int shade = brightness(img, {0, 0, 1.8f});
    // One point on the far side from the shadow and one to each side of it. The shadow has to be
    // darker than two thirds of the lit ground: with 300 in the light it must be below 200.
    for (Vector3 lit : {Vector3{0, 0, -2.5f}, Vector3{2.5f, 0, 1.8f}, Vector3{-2.5f, 0, 1.8f}})
        EXPECT_LT(shade * 3, brightness(img, lit) * 2)
            << "shadow against the lit ground at " << lit.x << "," << lit.z;

    // The box stays where it is, so a dark spot that remained would come from something other than
    // the shadow map.
    light->shadows = false;
    img = Frame();
    EXPECT_GT(brightness(img, {0, 0, 1.8f}) * 3, brightness(img, {0, 0, -2.5f}) * 2) << "no shadow when off";
}

// The shadow map is drawn after the view for the next frame: a caster that moves casts where it
// was for one frame, the still screen after it is drawn once more with its shadow in place, and a
// map that already holds the casters is kept.
TEST_F(GlTest, AMovedCasterShadowsItsNewPlaceFromTheNextFrameOnAndAStillScreenIsRedrawnOnce) {
    SceneObject* camObj = t->Create("Camera");
    camObj->SetLocalPosition({0, 12, 0});
    camObj->SetLocalRotation(Quaternion::Euler(90, 0, 0));
    auto* cam = camObj->AddComponent<Camera>();
    SceneObject* sun = t->Create("Sun");
    sun->SetLocalRotation(Quaternion::Euler(60, 0, 0));
    sun->AddComponent<Light>();
    auto* ground = t->Create("Ground")->AddComponent<MeshRenderer>();
    ground->SetMesh("Plane");
    ground->material.color = {0.5f, 0.5f, 0.5f, 1};
    SceneObject* box = t->Create("Box");
    box->SetLocalPosition({0, 3, 0});
    box->AddComponent<MeshRenderer>();
    // Judges a spot against lit ground in the same image, so no fixed brightness is needed. Below
    // two thirds counts as shaded.
    auto shaded = [&](const Image& img, Vector3 world) {
        Vector3 p = cam->WorldToScreenPoint(world);
        Color32 c = img.At(int(p.x), int(p.y));
        Vector3 q = cam->WorldToScreenPoint({0, 0, -2.5f});  // lit ground, far from either shadow
        Color32 lit = img.At(int(q.x), int(q.y));
        return (int(c.r) + c.g + c.b) * 3 < (int(lit.r) + lit.g + lit.b) * 2;
    };
    // The second point is shifted by the 2.5 that the box moves below, since the light's direction
    // does not change.
    const Vector3 before{0, 0, 1.8f}, after{2.5f, 0, 1.8f};  // under the box, along the light
    // Without this each step would draw, and the last check could not tell a finished picture from
    // one still waiting for its shadow.
    renderer->SetSkipUnchangedFrames(true);
    Image img = Frame();
    // The very first frame already has its shadow; the delay of one frame shows up once a map
    // exists and a caster moves.
    EXPECT_TRUE(shaded(img, before));
    EXPECT_FALSE(shaded(img, after));

    box->SetLocalPosition({2.5f, 3, 0});
    img = Frame();
    EXPECT_TRUE(renderer->DrewLastFrame());
    EXPECT_TRUE(shaded(img, before)) << "the frame the box moved on casts from where it was";
    // The box and the ground. Once one caster has moved, the map is filled again with both.
    EXPECT_EQ(renderer->Stats().shadowCasters, 2) << "then its new place goes into the map";

    img = Frame();
    // The objects are the same as in the frame before, but the map has changed since that picture
    // was drawn. Skipping here would leave the shadow at the old place.
    EXPECT_TRUE(renderer->DrewLastFrame()) << "unchanged, but drawn once more for its shadows";
    EXPECT_FALSE(shaded(img, before));
    EXPECT_TRUE(shaded(img, after));
    EXPECT_EQ(renderer->Stats().shadowCasters, 0) << "the map holds these casters already";

    Frame();
    // Picture and map now agree, so the redraw happens once and does not repeat.
    EXPECT_FALSE(renderer->DrewLastFrame());
}

TEST_F(GlTest, ASecondLightLightsTheSideTheSunLeavesInShade) {
    SceneObject* camObj = t->Create("Camera");
    camObj->SetLocalPosition({0, 0, -4});
    camObj->AddComponent<Camera>()->backgroundColor = Color::Black();
    SceneObject* sun = t->Create("Sun");
    // An unrotated light shines along +Z, so half a turn makes it shine along -Z. The camera at z
    // = -4 then looks at the face turned away from it.
    sun->SetLocalRotation(Quaternion::Euler(0, 180, 0));  // towards the camera: the near face is in shade
    sun->AddComponent<Light>();
    auto* box = t->Create("Box")->AddComponent<MeshRenderer>();
    box->material.color = {0.5f, 0.5f, 0.5f, 1};
    // Each call runs a new frame, so it shows the lights as they are at that moment.
    auto centre = [&] {
        Color32 c = Frame().At(W / 2, H / 2);
        return int(c.r) + c.g + c.b;
    };
    const int shade = centre();
    SceneObject* key = t->Create("Key");  // from the camera's side, as a close shot's key light
    // Left unrotated, so it shines along +Z onto the face the camera sees.
    key->AddComponent<Light>()->shadows = false;
    const int keyLit = centre();
    EXPECT_GT(keyLit, shade * 2) << "in shade " << shade << ", with the key light " << keyLit;
    key->SetActive(false);
    // Exact equality is right here, since the scene is again the one measured first.
    EXPECT_EQ(centre(), shade) << "the key light goes with its object";
}

TEST_F(GlTest, SkyFadesFromTheHorizonUpAndFogTakesFarObjects) {
    SceneObject* camObj = t->Create("Camera");
    auto* cam = camObj->AddComponent<Camera>();
    cam->sky = true;
    const RenderSettings& sky = t->engine().Service<RenderSettings>();
    struct Case {
        // The first box is close enough to keep its colour. The second lies 40 past the end of the
        // fog, where the horizon colour has replaced the red completely.
        float distance;
        Color32 want;
    } cases[] = {{5, red}, {sky.fogEnd + 40, Color32(sky.skyHorizon)}};
    for (const Case& c : cases) {
        auto* box = t->Create("Box")->AddComponent<MeshRenderer>();
        box->SetShader("Unlit/Color");
        box->material.color = Color::Red();
        box->Object().SetLocalPosition({0, 0, c.distance});
        // The size grows with distance to keep the box equally large on screen: 0.4 at 5 m and 3.6
        // at 45 m both give a ratio of 0.08. It therefore covers the middle pixel in both cases.
        box->Object().SetLocalScale({0.4f * c.distance / 5, 0.4f * c.distance / 5, 1});
        Image img = Frame();
        EXPECT_TRUE(Near(img.At(W / 2, H / 2), c.want, 6)) << "box at " << c.distance << " m";
        // The camera looks level, so the horizon runs through the middle of the image. Row 47 of
        // 96 is just below it, and column 2 is clear of the box.
        EXPECT_TRUE(Near(img.At(2, H / 2 - 1), Color32(sky.skyHorizon), 6)) << "the horizon beside it";
        Color32 top = img.At(2, H - 1);
        // Compares blue minus red at the top with the same difference at the horizon, so a sky
        // that is merely brighter does not pass.
        EXPECT_GT(top.b - top.r, Color32(sky.skyHorizon).b - Color32(sky.skyHorizon).r + 10)
            << "bluer up high";
        // The near box would otherwise stand in front of the far one and keep the middle pixel
        // red.
        t->engine().DestroyImmediate(&box->Object());
    }
}

}  // namespace
}  // namespace Gv::Tests
