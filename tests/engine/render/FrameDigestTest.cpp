// Skipping unchanged frames: a still scene is drawn once, and any change to what the frame shows
// draws it again.
#include <gtest/gtest.h>

#include <functional>

#include "engine/render/Camera.h"
#include "engine/render/DrawQueue.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "support/TestEngine.h"

namespace Gv::Tests {
namespace {

// Every case makes one change and steps twice: the first step has to draw, the second has to be
// skipped. The renderer therefore compares what the frame would show, since the UI quad is queued
// afresh on each step even when nothing differs.
TEST(SkippingUnchangedFrames, AStillSceneDrawsOnceAndEveryChangeDrawsAgain) {
    TestEngine t;
    Renderer& renderer = Renderer::Install(t.engine(), std::make_unique<NullRenderer>());
    renderer.SetSkipUnchangedFrames(true);
    SceneObject* camera = t.Create("Camera");
    camera->SetLocalPosition({0, 2, -10});
    camera->AddComponent<Camera>();
    SceneObject* sun = t.Create("Sun");
    sun->AddComponent<Light>();
    auto* box = t.Create("Box")->AddComponent<MeshRenderer>();
    box->SetMesh("Box");
    // Held for the whole test because the queued quads point at its image by raw pointer.
    auto texture = Texture::Create(2, 2);
    // A UI quad (and, once shown, a particle) asked for every frame, as a canvas and an effect do.
    Vector2 quadAt{10, 10};
    bool particle = false;
    struct QuadEachFrame final : System {
        std::function<void()> run;
        void Run(Engine&) override { run(); }
    } ui;
    // The queue is emptied after a frame, so the quad has to be pushed again each time. The lambda
    // reads quadAt and particle by reference, which is how the cases below change the next frame.
    ui.run = [&] {
        UiQuad q;
        q.corners[0] = quadAt, q.corners[1] = quadAt + Vector2{0, 20};
        q.corners[2] = quadAt + Vector2{20, 20}, q.corners[3] = quadAt + Vector2{20, 0};
        q.image = texture->image.get();
        t.engine().Service<DrawQueue>().uiQuads.push_back(q);
        if (particle) t.engine().Service<DrawQueue>().billboards.push_back({});
    };
    t.engine().AddSystem(Phase::LateUpdate, &ui);

    t.Step();
    EXPECT_TRUE(renderer.DrewLastFrame()) << "the first frame";
    t.Step(1.0f / 60, 3);
    EXPECT_FALSE(renderer.DrewLastFrame()) << "nothing changed";

    // The changes are not undone, so each case starts from the state the earlier ones left. The
    // particle, once shown, stays on for the cases after it.
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"an object moves",
         [&] {
             // A hundredth of a unit is enough to count as a change.
             box->Object().SetLocalPosition({0.01f, 0, 0});
         }},
        {"its colour changes", [&] { box->material.color = Color(1, 0, 0); }},
        {"the camera turns", [&] { camera->SetLocalRotation(Quaternion::Euler(0, 1, 0)); }},
        {"the light turns", [&] { sun->SetLocalRotation(Quaternion::Euler(40, 0, 0)); }},
        {"a UI quad moves", [&] { quadAt.x += 1; }},
        {"a UI image is redrawn", [&] { texture->image->Touch(); }},
        {"a particle shows", [&] { particle = true; }},
        {"the screen changes size", [&] { t.engine().GetScreen().SetSize(800, 600); }},
        {"the window asks for a redraw", [&] { renderer.RedrawNext(); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        c.change();
        t.Step();
        EXPECT_TRUE(renderer.DrewLastFrame());
        // Drawing must also record the new state. If it did not, the same change would be found
        // again and this step would draw.
        t.Step();
        EXPECT_FALSE(renderer.DrewLastFrame()) << "still again";
    }
}

}  // namespace
}  // namespace Gv::Tests
