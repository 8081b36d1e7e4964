// Frames in the GL renderer (offscreen, EGL, 540 × 960), CPU time per frame in the renderer:
// - BM_RenderGameplayFrame: 200 enemies sharing one mesh, 100 projectiles, 50 particle effects,
//   trails and a HUD's worth of UI quads.
// - BM_RenderBattlefield: level 1 as the game shows it (shadows from its light, sky, fog, the
//   soldier at the post) with 30 runners on the lanes and the same effects and HUD quads.
// The enemies step back and forth every frame, so the shadow map is drawn anew each frame.
// Counters: `draw_calls`, `shadow_casters`, `instances`, `allocs_per_frame` (the whole renderer,
// the GL driver's allocations within its calls included), `frame_list_allocs` (building the frame
// list alone, the engine's side), and `finish_ms`: the wall
// time from the renderer's return to the end of the swap and glFinish, which the window waits for
// too (the software rasteriser's threads finishing the frame); `frame_cpu_ms`: CPU time of all the
// process's threads over the whole frame, renderer and rasteriser, which a busy machine disturbs
// less than wall times.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/core/Engine.h"
#include "engine/data/Resources.h"
#include "engine/data/Template.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawQueue.h"
#include "engine/render/FrameList.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Window.h"
#include "game/GameTypes.h"
#include "game/enemies/BattlefieldLayers.h"
#include "support/AllocCounter.h"

namespace {

using namespace Gv;

void FillQueue(DrawQueue& q, float t) {
    for (int e = 0; e < 50; ++e)  // 50 effects of 12 particles
        for (int i = 0; i < 12; ++i)
            q.billboards.push_back({{(e % 10) - 5.0f + i * 0.05f, 0.5f + i * 0.1f, 5.0f + (e / 10) * 3 + t},
                                    0.3f,
                                    {1, 0.6f, 0.2f, 0.8f},
                                    i * 30.0f});
    for (int r = 0; r < 30; ++r) {  // trails behind projectiles
        q.BeginRibbon();
        for (int i = 0; i < 8; ++i)
            q.ribbonPoints.push_back({{r * 0.3f - 4.5f, 1.5f, 2.0f + i * 0.4f}, 0.08f, {1, 1, 0.7f, 0.6f}});
    }
    for (int i = 0; i < 10; ++i) q.lines.push_back({{0, 0, 0}, {i * 1.0f, 1, 20}, Color::Red()});
    for (int i = 0; i < 60; ++i) {  // HUD: cards, bar, marker, labels as quads
        UiQuad u;
        float x = (i % 10) * 100.0f, y = (i / 10) * 60.0f;
        Vector2 c[4] = {{x, y}, {x, y + 50}, {x + 90, y + 50}, {x + 90, y}};
        std::copy(c, c + 4, u.corners);
        u.color = {0.1f, 0.1f, 0.2f, 0.7f};
        q.uiQuads.push_back(u);
    }
}

std::unique_ptr<Window> OpenWindow(benchmark::State& state) {
    std::string error;
    WindowOptions wo;
    wo.offscreen = true;
    wo.width = 540;
    wo.height = 960;
    wo.vsync = false;
    auto window = Window::Open(wo, error);
    if (!window) state.SkipWithError(error.c_str());
    return window;
}

// CPU time of every thread of the process: the renderer's and the rasteriser's.
double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Moves the enemies a step forward on even frames and back on odd ones, as walking enemies would,
// so that their shadows are drawn anew each frame.
void Walk(const std::vector<SceneObject*>& enemies, int64_t frame) {
    const float step = frame % 2 ? -0.05f : 0.05f;
    for (SceneObject* e : enemies) e->SetLocalPosition(e->LocalPosition() + Vector3{0, 0, step});
}

// Renders frames with a fresh queue each, timing only the renderer; the GPU finishes each frame
// outside the measured time (the software rasteriser would otherwise dominate).
void Measure(benchmark::State& state, Engine& engine, Renderer& renderer, Window& window,
             const std::vector<SceneObject*>& enemies) {
    DrawQueue& q = engine.Service<DrawQueue>();
    FrameList list;
    for (int i = 0; i < 2; ++i) {  // warm-up: GPU buffers and the lists reach their size
        FillQueue(q, 0);
        BuildFrameList(engine, 540, 960, list);
        renderer.Run(engine);
    }
    uint64_t allocs = 0, driverAllocs = 0, listAllocs = 0;
    int64_t frames = 0;
    double finishSeconds = 0, frameCpuSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FillQueue(q, static_cast<float>(frames % 2));
        Walk(enemies, frames);
        uint64_t before = Bench::AllocationCount(), driverBefore = Bench::DriverAllocationCount();
        double cpuBefore = ProcessCpuSeconds();
        state.ResumeTiming();
        renderer.Run(engine);
        state.PauseTiming();
        allocs += Bench::AllocationCount() - before;
        driverAllocs += Bench::DriverAllocationCount() - driverBefore;
        ++frames;
        auto finishStart = std::chrono::steady_clock::now();
        window.Swap();
        glFinish();
        finishSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - finishStart).count();
        double cpuNow = ProcessCpuSeconds();
        frameCpuSeconds += cpuNow - cpuBefore;
        // The frame list again, alone: what the engine's side of a frame allocates.
        FillQueue(q, static_cast<float>(frames % 2));
        uint64_t listBefore = Bench::AllocationCount();
        BuildFrameList(engine, 540, 960, list);
        listAllocs += Bench::AllocationCount() - listBefore;
        q.Clear();
        state.ResumeTiming();
    }
    state.counters["draw_calls"] = renderer.Stats().drawCalls;
    state.counters["shadow_casters"] = renderer.Stats().shadowCasters;
    state.counters["instances"] = renderer.Stats().instances;
    state.counters["frame_cpu_ms"] = frames ? frameCpuSeconds * 1000 / static_cast<double>(frames) : 0;
    state.counters["finish_ms"] = frames ? finishSeconds * 1000 / static_cast<double>(frames) : 0;
    auto perFrame = [&](uint64_t n) {
        return frames ? static_cast<double>(n) / static_cast<double>(frames) : 0;
    };
    state.counters["allocs_per_frame"] = perFrame(allocs);
    state.counters["driver_allocs_per_frame"] = perFrame(driverAllocs);
    state.counters["engine_allocs_per_frame"] = perFrame(allocs - driverAllocs);
    state.counters["frame_list_allocs"] =
        frames ? static_cast<double>(listAllocs) / static_cast<double>(frames) : 0;
}

void BM_RenderGameplayFrame(benchmark::State& state) {
    auto window = OpenWindow(state);
    if (!window) return;
    RegisterEngineTypes();
    {
        Engine engine;
        engine.GetScreen().SetSize(540, 960);
        Renderer& renderer = Renderer::Install(engine, std::make_unique<GlRenderer>());
        Scene& scene = engine.ActiveScene();
        SceneObject* cam = scene.CreateObject("Camera");
        cam->SetLocalPosition({0, 8, -10});
        cam->LookAt({0, 0, 10});
        cam->AddComponent<Camera>();
        scene.CreateObject("Sun")->AddComponent<Light>();
        scene.CreateObject("Ground")->AddComponent<MeshRenderer>()->SetMesh("Plane");
        std::vector<SceneObject*> enemies;
        for (int i = 0; i < 200; ++i) {  // enemies: one shared body mesh, a colour each
            SceneObject* o = scene.CreateObject("Enemy");
            enemies.push_back(o);
            o->SetLocalPosition({(i % 20) - 10.0f, 1, 5.0f + i / 20});
            auto* r = o->AddComponent<MeshRenderer>();
            r->SetMesh("Capsule");
            r->material.color = Color::HSVToRGB(i / 200.0f, 0.6f, 0.9f);
        }
        for (int i = 0; i < 100; ++i) {  // projectiles
            SceneObject* o = scene.CreateObject("Bullet");
            o->SetLocalPosition({(i % 10) - 5.0f, 1.5f, 2.0f + i / 10});
            o->SetLocalScale({0.1f, 0.1f, 0.3f});
            o->AddComponent<MeshRenderer>()->SetMesh("Sphere");
        }

        Measure(state, engine, renderer, *window, enemies);
    }
}
BENCHMARK(BM_RenderGameplayFrame)->Unit(benchmark::kMillisecond);

void BM_RenderBattlefield(benchmark::State& state) {
    auto window = OpenWindow(state);
    if (!window) return;
    Quillfern::Gravelin::RegisterGameTypes();
    {
        Engine engine;
        engine.GetLog().SetEcho(false);
        engine.GetScreen().SetSize(540, 960);
        engine.AddService(std::make_unique<Resources>(DefaultAssetRoot(), engine.GetLog()));
        Quillfern::Gravelin::ApplyBattlefieldLayers(engine);
        Renderer& renderer = Renderer::Install(engine, std::make_unique<GlRenderer>());
        Resources& r = *engine.Get<Resources>();
        auto level = r.Load<TemplateAsset>("Prefabs/Levels/Level01");
        auto runner = r.Load<TemplateAsset>("Prefabs/Enemies/Runner");
        if (!level || !runner) {
            state.SkipWithError("level 1 or the runner does not load");
            return;
        }
        Instantiate(engine, *level->Root());
        std::vector<SceneObject*> runners;
        for (int i = 0; i < 30; ++i)  // two lanes, 15 deep
            runners.push_back(Instantiate(engine, *runner->Root(),
                                          {i % 2 ? 6.0f : -6.0f, 0, 12.0f + static_cast<float>(i / 2) * 2.5f},
                                          Quaternion::Euler(0, 180, 0)));
        for (int i = 0; i < 10; ++i) engine.Frame(1.0f / 60.0f);  // cameras placed, animators posed
        Measure(state, engine, renderer, *window, runners);
    }
}
BENCHMARK(BM_RenderBattlefield)->Unit(benchmark::kMillisecond);

}  // namespace
