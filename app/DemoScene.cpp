/*
 * Fills the active scene with a camera, a light and coloured primitive shapes, then leaves the
 * motion to two components. One turns its object a little in each Update; the other works out its
 * rectangles anew in each LateUpdate and appends them to the draw queue's UI quads. Nothing is
 * kept between frames except the object's own rotation.
 */
#include "DemoScene.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawQueue.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"

namespace Gv::App {

namespace {

// Turns its object about the vertical axis.
class Spinner : public Component {
    GRAVELIN_COMPONENT(Spinner)
public:
    float degreesPerSecond = 30;
    static void Reflect(TypeBuilder<Spinner>& t) { t.Field("degreesPerSecond", &Spinner::degreesPerSecond); }
    void Update() override {
        // Scaling by deltaTime keeps the speed independent of the frame rate: at 30 degrees per
        // second, a frame of 0.1 s turns the object by 3 degrees.
        Object().SetLocalRotation(Quaternion::Euler(0, degreesPerSecond * GetEngine().GetTime().deltaTime, 0) *
                                  Object().LocalRotation());
    }
};

// A panel across the top of the screen and a bar inside it, in screen pixels.
class DemoPanel : public Component {
    GRAVELIN_COMPONENT(DemoPanel)
public:
    static void Reflect(TypeBuilder<DemoPanel>&) {}
    void LateUpdate() override {
        const Screen& s = GetEngine().GetScreen();
        DrawQueue& q = GetEngine().Service<DrawQueue>();
        // All sizes derive from the screen, with y counted upwards. At 540 × 960 the margin m is
        // 27, so the panel is 486 wide and 86.4 high, with its lower edge at 846.6.
        float w = static_cast<float>(s.width), h = static_cast<float>(s.height), m = w * 0.05f;
        Box(q, {m, h - m - h * 0.09f, w - 2 * m, h * 0.09f}, {0.08f, 0.1f, 0.16f, 0.72f});
        float t = static_cast<float>(GetEngine().GetTime().time);
        // Swings between 0.2 and 0.9, so the bar neither vanishes nor outgrows its track of w -
        // 4m.
        float fill = 0.55f + 0.35f * std::sin(t);
        Box(q, {2 * m, h - m - h * 0.06f, (w - 4 * m) * fill, h * 0.03f}, {0.95f, 0.62f, 0.16f, 1});
        // Each card has a third of the width between the margins, less 0.3m on either side: at 540
        // pixels wide, a 162-pixel slot holds a card of 145.8. The first is drawn bright, as if
        // selected.
        for (int i = 0; i < 3; ++i)  // three weapon cards along the bottom
            Box(q, {m + i * (w - 2 * m) / 3 + m * 0.3f, m, (w - 2 * m) / 3 - m * 0.6f, h * 0.08f},
                i == 0 ? Color{0.95f, 0.95f, 0.9f, 0.85f} : Color{0.08f, 0.1f, 0.16f, 0.6f});
    }

private:
    static void Box(DrawQueue& q, Rect r, Color c) {
        UiQuad quad;
        // The corners go round the rectangle from the lower left by way of the upper left;
        // swapping two neighbours would make the quad cross itself.
        quad.corners[0] = {r.x, r.y};
        quad.corners[1] = {r.x, r.yMax()};
        quad.corners[2] = {r.xMax(), r.yMax()};
        quad.corners[3] = {r.xMax(), r.y};
        quad.color = c;
        q.uiQuads.push_back(quad);
    }
};

// Returns the renderer so that a caller can reach the new object and add more to it, as the crate
// does with its Spinner.
MeshRenderer* Shape(Engine& e, const char* name, const char* mesh, Vector3 pos, Vector3 scale, Color color) {
    SceneObject* o = e.ActiveScene().CreateObject(name);
    o->SetLocalPosition(pos);
    o->SetLocalScale(scale);
    auto* r = o->AddComponent<MeshRenderer>();
    r->material.color = color;
    r->SetMesh(mesh);
    return r;
}

}  // namespace

void BuildDemoScene(Engine& e) {
    SceneObject* cam = e.ActiveScene().CreateObject("Main Camera");
    cam->SetLocalPosition({0, 7.5f, -11});
    cam->LookAt({0, 0.8f, 1.5f});
    auto* c = cam->AddComponent<Camera>();
    c->fieldOfView = 55;
    c->backgroundColor = {0.45f, 0.62f, 0.82f, 1};

    SceneObject* sun = e.ActiveScene().CreateObject("Sun");
    sun->SetLocalRotation(Quaternion::Euler(50, -35, 0));
    sun->AddComponent<Light>()->intensity = 0.95f;

    Shape(e, "Ground", "Plane", {0, 0, 2}, {1.2f, 1, 1.6f}, {0.42f, 0.55f, 0.34f, 1});
    Shape(e, "Crate", "Box", {-2.2f, 0.75f, 1}, {1.5f, 1.5f, 1.5f}, {0.86f, 0.34f, 0.24f, 1})
        ->Object().AddComponent<Spinner>();
    Shape(e, "Ball", "Sphere", {0.4f, 1, -0.6f}, {2, 2, 2}, {0.25f, 0.5f, 0.92f, 1});
    Shape(e, "Soldier", "Capsule", {2.5f, 1, 1.6f}, {1, 1, 1}, {0.95f, 0.8f, 0.25f, 1});
    Shape(e, "Barrel", "Cylinder", {-0.6f, 0.8f, 4}, {1.2f, 0.8f, 1.2f}, {0.62f, 0.36f, 0.78f, 1});
    // The posts stand at x = -4, -2, 0, 2 and 4.
    for (int i = 0; i < 5; ++i)  // a row of posts towards the back
        Shape(e, "Post", "Box", {-4 + 2.0f * i, 0.5f, 8.5f}, {0.5f, 1, 0.5f}, {0.85f, 0.85f, 0.8f, 1});

    e.ActiveScene().CreateObject("Panel")->AddComponent<DemoPanel>();
}

}  // namespace Gv::App
