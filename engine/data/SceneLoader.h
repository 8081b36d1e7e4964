#pragma once
// The scene loader: scenes are JSON files "Scenes/<name>.json" ({"objects": [...]}, objects as in
// templates; references are paths from the scene's roots, "Root/Child"). A load at once replaces the
// current scene at the end of the frame; a background load reads and parses off the main thread,
// builds on it, and activates once allowed.
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/data/Reflection.h"

namespace Gv {

class Resources;

/// A running background load.
class AsyncSceneLoad {
public:
    ~AsyncSceneLoad();
    /// 0..0.9 while reading and parsing; stays at 0.9 until activation is allowed; 1 when done.
    float Progress() const { return progress; }
    /// The new scene has replaced the old one (or the load failed).
    bool IsDone() const { return done; }
    bool Failed() const { return failed; }
    const std::string& SceneName() const { return name; }
    /// While false the load stops at 0.9 and the old scene stays.
    bool allowSceneActivation = true;

private:
    friend class SceneLoader;
    std::string name;
    std::thread worker;
    std::atomic<float> workerProgress{0};
    std::atomic<bool> prepared{false};
    std::string text;   // written by the worker before `prepared`
    std::string error;  // likewise
    Json json;          // likewise
    float progress = 0;
    bool done = false;
    bool failed = false;
};

class SceneLoader : public System {
public:
    SceneLoader(Engine& engine, Resources& resources);
    ~SceneLoader() override;
    /// The engine's scene loader, made on first use (needs the engine's Resources service).
    static SceneLoader& Of(Engine& engine);

    /// Builds the scene now and switches to it at the end of the frame. A scene that does not load
    /// is reported in the log, changes nothing and returns false.
    bool LoadScene(const std::string& name);
    /// Starts a background load.
    std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(const std::string& name);
    /// Builds a scene from parsed JSON (not started). Throws LoadError.
    std::unique_ptr<Scene> Build(const std::string& name, const Json& json);

    void Run(Engine& engine) override;  // polls background loads at the end of each frame

private:
    std::unique_ptr<Scene> BuildOrReport(const std::string& name, const Json& json);
    Engine& engine;
    Resources& resources;
    std::vector<std::shared_ptr<AsyncSceneLoad>> loads;
};

}  // namespace Gv
