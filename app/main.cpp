// Gravelin's entry point: a window (or headless, or an offscreen screenshot), the engine and its loop.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <thread>

#include "Autoplay.h"
#include "Balance.h"
#include "CommandLine.h"
#include "DataFolderLock.h"
#include "FramePacing.h"
#include "LayoutDump.h"
#include "PauseOverlay.h"
#include "Replay.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/FixedStep.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "engine/device/DataDirectory.h"
#include "engine/device/DeviceSettings.h"
#include "engine/render/FrameStats.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "game/GameTypes.h"
#include "game/flow/App.h"
#include "game/flow/LevelChecker.h"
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
    Gv::CreatePrivateDirectories(base / "gravelin");
    return (base / "gravelin" / "log").string();
}

// The game starts in the boot scene, which loads the gameplay scene in the background.
bool LoadBootScene(Gv::Engine& engine) {
    Gv::Resources& resources = *engine.Get<Gv::Resources>();
    auto text = resources.ReadFile("Scenes/Boot.json");
    if (!text) {
        engine.GetLog().Error("cannot start: " + text.Error());
        return false;
    }
    Gv::Json json = Gv::Json::parse(*text, nullptr, false);
    try {
        if (json.is_discarded()) throw Gv::LoadError({"Scenes/Boot.json", "/", "", "malformed JSON"});
        engine.SwitchSceneNow(Gv::SceneLoader::Of(engine).Build("Boot", json));
    } catch (const Gv::LoadError& e) {
        engine.GetLog().Error(std::string("cannot start: ") + e.what());
        return false;
    }
    return true;
}

// Recorded and replayed runs that the bot does not play still print their level lines: a bot that
// only watches prints them, seeding each level as the recorded run did.
std::unique_ptr<Gv::App::AutoplayBot> MakeBot(Gv::Engine& engine, const Gv::App::Options& o,
                                              const Gv::App::ReplayRun& replay) {
    Gv::App::AutoplaySettings settings{o.levels, o.seed.value_or(1), o.holdFire,
                                       o.perfectBot ? Gv::App::BotKind::Perfect : Gv::App::BotKind::Person};
    if (!o.autoplay) {
        if (!replay.Active()) return nullptr;
        settings.levels = std::numeric_limits<int>::max();
        settings.watchOnly = true;
        settings.seedsLevels = replay.replay && replay.replay->header.autoplay;
    }
    return std::make_unique<Gv::App::AutoplayBot>(engine, settings, std::cout);
}

int RunHeadless(Gv::Engine& engine, const Gv::App::Options& o, Gv::App::ReplayRun& replay) {
    Gv::Renderer::Install(engine, std::make_unique<Gv::NullRenderer>());
    if (!LoadBootScene(engine)) return 1;
    auto bot = MakeBot(engine, o, replay);
    Gv::FixedStepRun run(engine);
    Gv::FrameStats& frameStats = *engine.Get<Gv::FrameStats>();
    Gv::InputQueue& input = engine.Service<Gv::InputQueue>();
    using Clock = std::chrono::steady_clock;
    while ((o.frames < 0 || run.Frames() < o.frames) && !stopRequested && !(bot && bot->Done())) {
        auto start = Clock::now();
        float step = Gv::FixedStepRun::Step;
        if (!replay.BeforeFrame(input, step)) break;
        run.Frame(step);
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (bot) bot->RecordFrameTime(seconds);
        frameStats.Record(engine, seconds, seconds);
    }
    return bot && bot->Failed() ? 1 : 0;
}

std::unique_ptr<Gv::Window> OpenWindow(const Gv::App::Options& o) {
    Gv::WindowOptions wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.iconFile = Gv::DefaultAssetRoot() + "/Sprites/Icon.png";
    if (!o.screenshot.empty()) {  // drawn offscreen, by default at half the reference layout
        wo.offscreen = true;
        if (!o.width) wo.width = Gv::App::OffscreenWidth, wo.height = Gv::App::OffscreenHeight;
        wo.vsync = false;
    }
    std::string error;
    auto window = Gv::Window::Open(wo, error);
    if (!window)
        std::cerr << "gravelin: " << error
                  << "\nWithout a display, try --headless or --screenshot FILE --frames N.\n";
    return window;
}

// Written whole to a side file and renamed, so a reader never sees half of it.
bool WriteLayoutFile(Gv::Engine& engine, const std::string& file) {
    std::string temporary = file + ".tmp";
    {
        std::ofstream out(temporary);
        Gv::App::WriteLayout(engine, out);
        if (!out) {
            engine.GetLog().Error("cannot write the layout to " + temporary);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    if (ec) engine.GetLog().Error("cannot write the layout to " + file + ": " + ec.message());
    return !ec;
}

bool WriteScreenshot(Gv::Engine& engine, Gv::Window& window, const Gv::App::Options& o) {
    Gv::Image image;
    window.ReadScreen(image);
    std::string error;
    if (!Gv::SavePng(image, o.screenshot, error)) {
        engine.GetLog().Error(error);
        return false;
    }
    engine.GetLog().Info("screenshot written to " + o.screenshot);
    return o.layoutFile.empty() || WriteLayoutFile(engine, o.layoutFile);
}

// Offscreen, in fixed steps: the same frame N every run.
int RunScreenshot(Gv::Engine& engine, Gv::Window& window, const Gv::App::Options& o) {
    auto bot = MakeBot(engine, o, {});
    Gv::FixedStepRun run(engine);
    using Clock = std::chrono::steady_clock;
    while (run.Frames() < o.frames && !stopRequested) {
        auto start = Clock::now();
        if (!window.PollEvents(engine)) break;
        run.Frame();
        if (run.Frames() == o.frames && !WriteScreenshot(engine, window, o)) return 1;
        window.Swap();
        if (bot) bot->RecordFrameTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    return 0;
}

// In real time, paced to the target frame rate; while paused (focus lost, minimised) game time
// stops and a few frames a second are drawn, enough for the overlay and the desktop's previews,
// while the ducked music is mixed in between.
// A recorded or replayed run waits for background work as fixed-step runs do, so that work ends
// on the same frame in the window and headless.
int RunInteractive(Gv::Engine& engine, Gv::Window& window, const Gv::App::Options& o,
                   Gv::App::ReplayRun& replay) {
    if (!o.muteDevice) Gv::AudioSystem::Of(engine).OpenSdlDevice();
    auto bot = MakeBot(engine, o, replay);  // the bot can play in the window too
    if (replay.Active()) engine.GetTime().fixedSteps = true;
    Gv::InputQueue& input = engine.Service<Gv::InputQueue>();
    Gv::App::PauseOverlay overlay(engine);
    Gv::Renderer& renderer = *engine.Get<Gv::Renderer>();
    renderer.SetSkipUnchangedFrames(true);  // a still screen is shown, not drawn again
    Gv::FrameStats& frameStats = *engine.Get<Gv::FrameStats>();
    using Clock = std::chrono::steady_clock;
    constexpr auto PausedFrame = std::chrono::milliseconds(333);  // three frames a second
    constexpr auto PausedMix = std::chrono::milliseconds(40);     // well inside the device's queue
    Gv::AudioSystem& audio = Gv::AudioSystem::Of(engine);
    auto last = Clock::now();
    auto pausedSince = last, layoutWritten = last, nextStart = last;
    int64_t frames = 0, pausedFrames = 0;
    bool wasPaused = false;
    // Frame figures: start to next start, and the work in it (up to the swap); paused frames are
    // slow on purpose and left out.
    std::optional<Clock::time_point> frameStart;
    double busySeconds = 0;
    while ((o.frames < 0 || frames < o.frames) && !stopRequested && !(bot && bot->Done())) {
        auto started = Clock::now();
        if (frameStart)
            frameStats.Record(engine, std::chrono::duration<double>(started - *frameStart).count(),
                              busySeconds);
        frameStart.reset();
        if (!window.PollEvents(engine)) break;
        if (window.Paused() && wasPaused) {  // wait for a click (or the next slow frame)
            for (auto until = last + PausedFrame; Clock::now() < until;) {
                auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
                window.WaitForEvent(
                    static_cast<int>(std::clamp<int64_t>(left.count(), 1, PausedMix.count())));
                if (!window.PollEvents(engine)) return 0;
                if (!window.Paused()) break;
                auto mixed = Clock::now();
                audio.MixRealTime(std::chrono::duration<double>(mixed - last).count());
                last = mixed;
            }
        }
        auto now = Clock::now();
        bool paused = window.Paused();
        if (paused != wasPaused) {
            if (paused) {
                pausedSince = now, pausedFrames = 0;
                engine.GetLog().Info("paused");
            } else {
                engine.GetLog().Info(
                    "resumed after " +
                    std::to_string(std::chrono::duration<double>(now - pausedSince).count()) + " s paused, " +
                    std::to_string(pausedFrames) + " frames drawn meanwhile");
            }
            overlay.SetShown(paused);
            wasPaused = paused;
            last = now;  // no jump in game time over the pause
        }
        // Real time, capped so a stall does not jump the game ahead; none passes while paused (the
        // music's share was mixed while waiting).
        float dt = paused ? 0.0f : std::min(std::chrono::duration<float>(now - last).count(), 0.1f);
        last = now;
        if (!replay.BeforeFrame(input, dt)) break;
        engine.Frame(dt);
        if (!o.layoutFile.empty() && now - layoutWritten >= std::chrono::milliseconds(500)) {
            WriteLayoutFile(engine, o.layoutFile);
            layoutWritten = now;
        }
        if (renderer.DrewLastFrame()) window.Swap();
        if (!paused) {
            frameStart = started;
            busySeconds = std::chrono::duration<double>(Clock::now() - started).count();
            if (bot) bot->RecordFrameTime(busySeconds);
        }
        ++frames;
        if (paused && renderer.DrewLastFrame()) ++pausedFrames;
        int fps = engine.GetTime().targetFrameRate;
        if (!paused && fps > 0) {  // vsync may be off or faster than the target
            auto period =
                std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
            nextStart = Gv::App::NextFrameStart(nextStart, Clock::now(), period);
            std::this_thread::sleep_until(nextStart);
        }
    }
    return 0;
}

int RunWindowed(Gv::Engine& engine, Gv::Window& window, const Gv::App::Options& o,
                Gv::App::ReplayRun& replay) {
    engine.GetScreen().SetSize(window.PixelWidth(), window.PixelHeight());
    Gv::Renderer::Install(engine, std::make_unique<Gv::GlRenderer>())
        .SetFrameStats(engine.Get<Gv::FrameStats>());
    if (!LoadBootScene(engine)) return 1;
    return o.screenshot.empty() ? RunInteractive(engine, window, o, replay)
                                : RunScreenshot(engine, window, o);
}

}  // namespace

int main(int argc, char** argv) {
    Gv::App::Options options;
    if (auto code = Gv::App::ParseCommandLine(argc, argv, options, std::cout, std::cerr)) return *code;
    // A replay is read whole before anything runs, and refused on its first fault.
    Gv::App::ReplayRun replay;
    std::string error;
    if (!options.replayFile.empty()) {
        replay.replay = Gv::App::ReadReplay(options.replayFile, Gv::App::BuildVersion, error);
        if (!replay.replay) {
            std::cerr << "gravelin: " << error << "\n";
            return 2;
        }
        const Gv::App::ReplayHeader& h = replay.replay->header;
        options.seed = h.seed;
        if (!options.width) options.width = h.width, options.height = h.height;
    }

    // One game per data folder: the lock is taken before anything in it is read or written.
    std::filesystem::path dataDir = Gv::ResolveDataDirectory(options.dataDir, &error);
    if (dataDir.empty()) {
        std::cerr << "gravelin: " << error << "\n";
        return 1;
    }
    auto lock = Gv::App::DataFolderLock::Take(dataDir, error);
    if (!lock) {
        std::cerr << "gravelin: " << error << "\n";
        return 1;
    }

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    Quillfern::Gravelin::RegisterGameTypes();
    if (options.checkLevels)
        return Quillfern::Gravelin::CheckLevels(Gv::DefaultAssetRoot(), *options.checkLevels, std::cout) ? 1
                                                                                                         : 0;
    // The window (and its GL context) opens first and closes last, after the renderer is gone.
    std::unique_ptr<Gv::Window> window;
    if (!options.headless && !(window = OpenWindow(options))) return 1;
    Gv::Engine engine;
    std::string logPath = LogPath();
    if (!engine.GetLog().OpenFile(logPath))
        std::cerr << "gravelin: cannot write the log file " << logPath << "\n";
    if (options.seed) engine.GetRandom().Seed(*options.seed);
    std::string assets = Gv::DefaultAssetRoot();
    engine.GetLog().Info("assets from " + assets);
    engine.AddService(std::make_unique<Gv::Resources>(assets, engine.GetLog()));
    engine.AddService(std::make_unique<Gv::App::Options>(options));
    engine.Service<Gv::DeviceSettings>().dataDir = dataDir.string();
    Quillfern::Tools::Host::Bind(&engine);
    engine.EmplaceService<Gv::FrameStats>().overlayVisible = options.stats;
    if (options.headless)  // the size a screenshot run of the same flags would draw at
        engine.GetScreen().SetSize(options.width ? options.width : Gv::App::OffscreenWidth,
                                   options.width ? options.height : Gv::App::OffscreenHeight);
    if (options.balance) {
        int levels = Quillfern::Gravelin::App::Levels().Count();
        if (options.balanceLevels > 0) levels = std::min(levels, options.balanceLevels);
        Quillfern::Tools::Host::Bind(nullptr);
        auto bot = options.perfectBot ? Gv::App::BotKind::Perfect : Gv::App::BotKind::Person;
        std::error_code ec;
        std::string program = std::filesystem::read_symlink("/proc/self/exe", ec).string();
        if (ec) program = argv[0];
        std::string size =
            options.width ? std::to_string(options.width) + "x" + std::to_string(options.height) : "";
        return Gv::App::RunBalance(program, levels, options.seeds, bot, size, std::cout, std::cerr) ? 0 : 1;
    }
    if (options.autoplay && options.startLevel > 0)
        Quillfern::Gravelin::App::SetCurrentLevelIndex(options.startLevel - 1);

    if (replay.replay) {
        const Gv::App::ReplayHeader& h = replay.replay->header;
        engine.GetScreen().SetSize(h.width, h.height);
        Quillfern::Gravelin::App::SetCurrentLevelIndex(h.level);
    }
    if (!options.recordFile.empty()) {
        Gv::App::ReplayHeader h;
        h.build = Gv::App::BuildVersion;
        h.seed = options.seed;
        h.level = Quillfern::Gravelin::App::CurrentLevelIndex();
        if (window) engine.GetScreen().SetSize(window->PixelWidth(), window->PixelHeight());
        h.width = engine.GetScreen().width;
        h.height = engine.GetScreen().height;
        h.autoplay = options.autoplay;
        replay.recording = Gv::App::ReplayWriter::Open(options.recordFile, h, error);
        if (!replay.recording) {
            std::cerr << "gravelin: " << error << "\n";
            return 1;
        }
    }
    int code = options.headless ? RunHeadless(engine, options, replay)
                                : RunWindowed(engine, *window, options, replay);
    if (options.stats) {
        const Gv::FrameStats& stats = *engine.Get<Gv::FrameStats>();
        std::cout << "frame stats, whole run: " << Gv::FrameStats::Describe(stats.Run()) << "\n"
                  << "frame stats, last second: " << Gv::FrameStats::Describe(stats.LastSecond()) << "\n";
    }
    engine.SendApplicationPause(true);  // leaving saves progress, as going to the background does
    Quillfern::Tools::Host::Bind(nullptr);
    return code;
}
