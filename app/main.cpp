// Gravelin's entry point: a window (or headless, or an offscreen screenshot), the engine and its loop.
#include <SDL.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <thread>

#include "Autoplay.h"
#include "CommandLine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "engine/device/DeviceSettings.h"
#include "engine/render/FrameStats.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "game/GameTypes.h"
#include "sdk/tools/Host.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void OnSignal(int) {
    stopRequested = 1;
}

// $XDG_STATE_HOME/gravelin/log (default ~/.local/state/gravelin/log).
std::string LogPath() {
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    std::filesystem::path base =
        state && *state ? state : std::filesystem::path(home ? home : ".") / ".local/state";
    std::error_code ec;
    std::filesystem::create_directories(base / "gravelin", ec);
    return (base / "gravelin" / "log").string();
}

// The game starts in the boot scene, which loads the gameplay scene in the background.
bool LoadBootScene(Gv::Engine& engine) {
    Gv::Resources& resources = *engine.Get<Gv::Resources>();
    std::string error;
    auto text = resources.ReadFile("Scenes/Boot.json", &error);
    if (!text) {
        engine.GetLog().Error("cannot start: " + error);
        return false;
    }
    Gv::Json json = Gv::Json::parse(*text, nullptr, false);
    try {
        if (json.is_discarded()) throw Gv::LoadError("Scenes/Boot.json", "", "", "malformed JSON");
        engine.SwitchSceneNow(Gv::SceneLoader::Of(engine).Build("Boot", json));
    } catch (const Gv::LoadError& e) {
        engine.GetLog().Error(std::string("cannot start: ") + e.what());
        return false;
    }
    return true;
}

int RunHeadless(Gv::Engine& engine, const Gv::App::Options& o) {
    Gv::Renderer::Install(engine, std::make_unique<Gv::NullRenderer>());
    if (!LoadBootScene(engine)) return 1;
    std::unique_ptr<Gv::App::AutoplayBot> bot;
    if (o.autoplay)
        bot = std::make_unique<Gv::App::AutoplayBot>(
            engine, Gv::App::AutoplaySettings{o.levels, o.seed.value_or(1), o.holdFire}, std::cout);
    using Clock = std::chrono::steady_clock;
    for (int frame = 0; (o.frames < 0 || frame < o.frames) && !stopRequested && !(bot && bot->Done());
         ++frame) {
        auto start = Clock::now();
        engine.Frame(1.0f / 60.0f);
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (bot) bot->RecordFrameTime(seconds);
        engine.Get<Gv::FrameStats>()->Record(engine, seconds, seconds);
    }
    return bot && bot->Failed() ? 1 : 0;
}

std::unique_ptr<Gv::Window> OpenWindow(const Gv::App::Options& o) {
    Gv::WindowOptions wo;
    if (!o.screenshot.empty()) {  // half the reference layout, drawn offscreen
        wo.offscreen = true;
        wo.width = 540;
        wo.height = 960;
        wo.vsync = false;
    }
    std::string error;
    auto window = Gv::Window::Open(wo, error);
    if (!window)
        std::cerr << "gravelin: " << error
                  << "\nWithout a display, try --headless or --screenshot FILE --frames N.\n";
    return window;
}

int RunWindowed(Gv::Engine& engine, Gv::Window* window, const Gv::App::Options& o) {
    bool shot = !o.screenshot.empty();
    std::string error;
    engine.GetScreen().SetSize(window->PixelWidth(), window->PixelHeight());
    Gv::FrameStats& frameStats = *engine.Get<Gv::FrameStats>();
    Gv::Renderer::Install(engine, std::make_unique<Gv::GlRenderer>()).SetFrameStats(&frameStats);
    if (!LoadBootScene(engine)) return 1;
    if (!shot && !o.muteDevice) Gv::AudioSystem::For(engine).OpenSdlDevice();
    std::unique_ptr<Gv::App::AutoplayBot> bot;  // the bot can play in the window too
    if (o.autoplay)
        bot = std::make_unique<Gv::App::AutoplayBot>(
            engine, Gv::App::AutoplaySettings{o.levels, o.seed.value_or(1), o.holdFire}, std::cout);

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    auto frameStart = last;
    double busySeconds = 0;  // of the frame before: work from its start to its swap
    for (int frame = 0;
         (o.frames < 0 || frame < o.frames) && !stopRequested && !(bot && bot->Done() && !shot); ++frame) {
        auto started = Clock::now();
        if (frame > 0)
            frameStats.Record(engine, std::chrono::duration<double>(started - frameStart).count(),
                              busySeconds);
        frameStart = started;
        if (!window->PollEvents(engine)) break;
        float dt = 1.0f / 60.0f;
        if (!shot) {  // real time, capped so a stall does not jump the game ahead
            auto now = Clock::now();
            dt = std::min(std::chrono::duration<float>(now - last).count(), 0.1f);
            last = now;
        }
        engine.Frame(dt);
        if (shot && frame + 1 == o.frames) {
            Gv::Image image;
            window->ReadScreen(image);
            if (!Gv::SavePng(image, o.screenshot, error)) {
                engine.GetLog().Error(error);
                return 1;
            }
            engine.GetLog().Info("screenshot written to " + o.screenshot);
        }
        window->Swap();
        busySeconds = std::chrono::duration<double>(Clock::now() - started).count();
        int fps = engine.GetTime().targetFrameRate;
        if (!shot && fps > 0) {  // vsync may be off or faster than the target
            auto until =
                last + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
            std::this_thread::sleep_until(until);
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Gv::App::Options options;
    if (auto code = Gv::App::ParseCommandLine(argc, argv, options, std::cout, std::cerr)) return *code;

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    Quillfern::Gravelin::RegisterGameTypes();
    // The window (and its GL context) opens first and closes last, after the renderer is gone.
    std::unique_ptr<Gv::Window> window;
    if (!options.headless && !(window = OpenWindow(options))) return 1;
    Gv::Engine engine;
    std::string logPath = LogPath();
    if (!engine.GetLog().OpenFile(logPath))
        std::cerr << "gravelin: cannot write the log file " << logPath << "\n";
    if (options.seed) engine.GetRandom().Seed(*options.seed);
    engine.AddService(std::make_unique<Gv::Resources>(Gv::DefaultAssetRoot(), engine.GetLog()));
    engine.AddService(std::make_unique<Gv::App::Options>(options));
    engine.Service<Gv::DeviceSettings>().dataDir = options.dataDir;
    Quillfern::Tools::Host::Bind(&engine);
    engine.EmplaceService<Gv::FrameStats>().overlayVisible = options.stats;

    int code = options.headless ? RunHeadless(engine, options) : RunWindowed(engine, window.get(), options);
    if (options.stats) {
        const Gv::FrameStats& stats = *engine.Get<Gv::FrameStats>();
        std::cout << "frame stats, whole run: " << Gv::FrameStats::Describe(stats.Run()) << "\n"
                  << "frame stats, last second: " << Gv::FrameStats::Describe(stats.LastSecond()) << "\n";
    }
    engine.SendApplicationPause(true);  // leaving saves progress, as going to the background does
    Quillfern::Tools::Host::Bind(nullptr);
    return code;
}
