// A small program for the end-to-end tests under a real X server (Xvfb):
//   window_probe drag          opens a 400 × 300 window titled "Gravelin window probe" whose whole
//                              area is a UI input surface, prints READY once it draws, then one line
//                              per pointer event it receives ("DOWN x y", "BEGIN x y", "DRAG x y",
//                              "END x y", "UP x y", engine pixels with the origin bottom left) and
//                              exits a few frames after the pointer is released.
//   window_probe screenshot F  draws a small scene (lit shapes and a UI panel with text) in a
//                              360 × 640 window, saves the frame as the PNG file F and checks it
//                              for the shapes' shading and the label's text pixels.
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "engine/EngineTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using namespace Gv;

// Prints each pointer event of its surface on its own line.
class EventPrinter : public Component,
                     public UI::IPointerDownHandler,
                     public UI::IPointerUpHandler,
                     public UI::IBeginDragHandler,
                     public UI::IDragHandler,
                     public UI::IEndDragHandler {
    GRAVELIN_COMPONENT(EventPrinter)
public:
    static void Reflect(TypeBuilder<EventPrinter>&) {}
    bool released = false;

    void OnPointerDown(UI::PointerEventData& e) override { Print("DOWN", e); }
    void OnPointerUp(UI::PointerEventData& e) override {
        Print("UP", e);
        released = true;
    }
    void OnBeginDrag(UI::PointerEventData& e) override { Print("BEGIN", e); }
    void OnDrag(UI::PointerEventData& e) override { Print("DRAG", e); }
    void OnEndDrag(UI::PointerEventData& e) override { Print("END", e); }

private:
    static void Print(const char* kind, const UI::PointerEventData& e) {
        std::printf("%s %d %d\n", kind, static_cast<int>(e.position.x), static_cast<int>(e.position.y));
        std::fflush(stdout);
    }
};

UI::RectTransform* Rect(Engine& e, SceneObject* parent, const char* name, Vector2 aMin, Vector2 aMax,
                        Vector2 pos, Vector2 size, Vector2 pivot = {0.5f, 0.5f}) {
    SceneObject* o = e.ActiveScene().CreateObject(name, parent);
    auto* r = o->AddComponent<UI::RectTransform>();
    r->anchorMin = aMin, r->anchorMax = aMax, r->anchoredPosition = pos, r->sizeDelta = size,
    r->pivot = pivot;
    return r;
}

SceneObject* MakeCanvas(Engine& e) {
    SceneObject* o = e.ActiveScene().CreateObject("Canvas");
    o->AddComponent<UI::Canvas>();
    return o;
}

struct Session {
    std::unique_ptr<Window> window;
    std::unique_ptr<Engine> engine;

    bool Open(const char* title, int w, int h) {
        WindowOptions o;
        o.title = title;
        o.width = w, o.height = h;
        o.resizable = false;
        o.vsync = false;
        std::string error;
        window = Window::Open(o, error);
        if (!window) {
            std::cerr << "window_probe: " << error << "\n";
            return false;
        }
        engine = std::make_unique<Engine>();
        engine->AddService(std::make_unique<Resources>(DefaultAssetRoot(), engine->GetLog()));
        engine->GetScreen().SetSize(window->PixelWidth(), window->PixelHeight());
        Renderer::Install(*engine, std::make_unique<GlRenderer>());
        return true;
    }
    // One frame of 1/60 s; false once the window is closed.
    bool Frame() {
        if (!window->PollEvents(*engine)) return false;
        engine->Frame(1.0f / 60.0f);
        return true;
    }
};

int RunDrag() {
    Session s;
    if (!s.Open("Gravelin window probe", 400, 300)) return 1;
    Engine& e = *s.engine;
    SceneObject* cam = e.ActiveScene().CreateObject("Camera");
    cam->AddComponent<Camera>()->backgroundColor = {0.2f, 0.2f, 0.25f, 1};
    auto* surface = Rect(e, MakeCanvas(e), "Surface", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    surface->Object().AddComponent<UI::Image>()->color = {0.3f, 0.5f, 0.3f, 1};
    auto* printer = surface->Object().AddComponent<EventPrinter>();

    // About a minute at most, should the pointer never come.
    for (int frame = 0, left = -1; frame < 3600 && left != 0; ++frame) {
        if (!s.Frame()) break;
        s.window->Swap();
        if (frame == 2) {
            std::printf("READY\n");
            std::fflush(stdout);
        }
        if (printer->released && left < 0) left = 5;
        if (left > 0) --left;
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    return printer->released ? 0 : 3;
}

MeshRenderer* Shape(Engine& e, const char* mesh, Vector3 pos, Vector3 scale, Color color) {
    SceneObject* o = e.ActiveScene().CreateObject(mesh);
    o->SetLocalPosition(pos);
    o->SetLocalScale(scale);
    auto* r = o->AddComponent<MeshRenderer>();
    r->material.color = color;
    r->SetMesh(mesh);
    return r;
}

int RunScreenshot(const std::string& file) {
    const int W = 360, H = 640;
    Session s;
    if (!s.Open("Gravelin screenshot probe", W, H)) return 1;
    Engine& e = *s.engine;
    const Color background{0.45f, 0.62f, 0.82f, 1};
    SceneObject* cam = e.ActiveScene().CreateObject("Camera");
    cam->SetLocalPosition({0, 4, -8});
    cam->LookAt({0, 0.5f, 0});
    cam->AddComponent<Camera>()->backgroundColor = background;
    SceneObject* sun = e.ActiveScene().CreateObject("Sun");
    sun->SetLocalRotation(Quaternion::Euler(50, -35, 0));
    sun->AddComponent<Light>();
    Shape(e, "Plane", {0, 0, 0}, {1, 1, 1}, {0.45f, 0.7f, 0.35f, 1});
    Shape(e, "Box", {-1.6f, 0.6f, 0}, {1.2f, 1.2f, 1.2f}, {0.85f, 0.3f, 0.25f, 1})
        ->Object()
        .SetLocalRotation(Quaternion::Euler(0, 30, 0));
    Shape(e, "Sphere", {0.3f, 0.8f, 0.5f}, {1.6f, 1.6f, 1.6f}, {0.95f, 0.85f, 0.3f, 1});
    Shape(e, "Capsule", {1.9f, 1, -0.3f}, {0.8f, 1, 0.8f}, {0.3f, 0.45f, 0.9f, 1});

    // A dark panel across the top with a white label in it.
    auto* panel = Rect(e, MakeCanvas(e), "Panel", {0, 1}, {1, 1}, {0, -20}, {-40, 120}, {0.5f, 1});
    panel->Object().AddComponent<UI::Image>()->color = {0.08f, 0.1f, 0.16f, 0.85f};
    auto* labelRect = Rect(e, &panel->Object(), "Label", {0, 0}, {1, 1}, {0, 0}, {-20, -20});
    auto* label = labelRect->Object().AddComponent<UI::TextLabel>();
    label->fontSize = 44;
    label->color = Color::White();
    label->SetText("Wave 3 - Score 120");

    Image shot;
    for (int frame = 0; frame < 5; ++frame) {
        if (!s.Frame()) return 1;
        if (frame == 4) s.window->ReadScreen(shot);
        s.window->Swap();
    }
    std::string error;
    if (!SavePng(shot, file, error)) {
        std::cerr << "window_probe: " << error << "\n";
        return 1;
    }

    // The checks: most of the frame is not sky; the shapes show several shades (lit from one
    // side); the panel holds near-white text pixels.
    const Color32 sky(background);
    auto far = [](Color32 a, Color32 b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24;
    };
    int notSky = 0, textPixels = 0;
    std::set<int> shades;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            Color32 c = shot.At(x, y);
            if (far(c, sky)) ++notSky;
            bool inPanel = y >= H - 140 && y < H - 20 && x >= 20 && x < W - 20;
            if (inPanel && c.r > 200 && c.g > 200 && c.b > 200) ++textPixels;
            if (!inPanel && c.r > c.b + 60) shades.insert(c.r / 8);  // the red box and the yellow sphere
        }
    std::printf("size %dx%d, not sky %d, text pixels %d, shades %zu\n", shot.width, shot.height, notSky,
                textPixels, shades.size());
    bool ok =
        shot.width == W && shot.height == H && notSky > W * H / 4 && textPixels > 150 && shades.size() >= 6;
    std::printf("%s\n", ok ? "SCREENSHOT OK" : "SCREENSHOT BAD");
    return ok ? 0 : 4;
}

}  // namespace

int main(int argc, char** argv) {
    // Keep Mesa's software driver loaded to the end, so the leak checker can still name (and
    // suppress) its one-off allocations.
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
    RegisterEngineTypes();
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "drag" && argc == 2) return RunDrag();
    if (mode == "screenshot" && argc == 3) return RunScreenshot(argv[2]);
    std::cerr << "usage: window_probe drag | window_probe screenshot FILE.png\n";
    return 2;
}
