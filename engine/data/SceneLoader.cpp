/*
 * Builds scenes from JSON and asks the engine to switch to them, at once or through a background
 * load. LoadScene does its reading, parsing and building on the calling thread. LoadSceneAsync
 * gives reading and parsing to a worker, and Run later builds the objects and requests the switch.
 * Until then the load stays in `loads`, which keeps it alive for its worker.
 */
#include "engine/data/SceneLoader.h"

#include "engine/data/Resources.h"
#include "engine/data/Template.h"

namespace Gv {

AsyncSceneLoad::~AsyncSceneLoad() {
    // A std::thread destroyed while joinable terminates the program.
    if (worker.joinable()) worker.join();
}

SceneLoader::SceneLoader(Engine& e, Resources& r) : engine(e), resources(r) {
    engine.AddSystem(SystemRank::SceneLoads, this);
}

SceneLoader::~SceneLoader() {
    // Unregister before the loads go, so the engine no longer calls Run. The joins then end the
    // workers' use of `resources`.
    engine.RemoveSystem(SystemRank::SceneLoads, this);
    for (auto& l : loads)
        if (l->worker.joinable()) l->worker.join();
}

SceneLoader& SceneLoader::Of(Engine& e) {
    if (auto* l = e.Get<SceneLoader>()) return *l;
    return e.EmplaceService<SceneLoader>(e, *e.Get<Resources>());
}

std::unique_ptr<Scene> SceneLoader::Build(const std::string& name, const Json& json) {
    auto scene = std::make_unique<Scene>(name, engine);
    ReadContext ctx("Scenes/" + name + ".json", &resources);
    HierarchyBuilder::BuildScene(json, *scene, ctx);
    return scene;
}

std::unique_ptr<Scene> SceneLoader::BuildOrReport(const std::string& name, const Json& json) {
    try {
        return Build(name, json);
    } catch (const LoadError& e) {
        engine.GetLog().Error(std::string("scene not loaded: ") + e.what());
        return nullptr;
    }
}

bool SceneLoader::LoadScene(const std::string& name) {
    auto text = resources.ReadFile("Scenes/" + name + ".json");
    if (!text) {
        engine.GetLog().Error("scene not loaded: " + text.Error());
        return false;
    }
    Json json = Json::parse(*text, nullptr, false);
    if (json.is_discarded()) {
        engine.GetLog().Error("scene not loaded: Scenes/" + name + ".json: malformed JSON");
        return false;
    }
    // Building before the request means a bad scene leaves the current one in place. The shared
    // holder keeps the closure copyable, which a captured unique_ptr would not.
    auto built = std::make_shared<std::unique_ptr<Scene>>(BuildOrReport(name, json));
    if (!*built) return false;
    engine.RequestSceneSwitch([built](Engine&) { return std::move(*built); });
    return true;
}

std::shared_ptr<AsyncSceneLoad> SceneLoader::LoadSceneAsync(const std::string& name) {
    auto load = std::make_shared<AsyncSceneLoad>();
    load->name = name;
    // The worker gets a raw pointer: if it held the last shared reference, ~AsyncSceneLoad would
    // run on the worker and join its own thread.
    AsyncSceneLoad* raw = load.get();
    std::string file = "Scenes/" + name + ".json";
    const Resources* res = &resources;
    // The worker only reads and parses; every object is built on the main thread.
    load->worker = std::thread([raw, file, res] {
        auto text = res->ReadFile(file);
        raw->workerProgress = 0.45f;
        if (!text) raw->error = text.Error();
        if (text) {
            raw->json = Json::parse(*text, nullptr, false);
            if (raw->json.is_discarded()) raw->error = file + ": malformed JSON";
        }
        raw->workerProgress = 0.9f;
        // Set last: once Run sees it true, `json` and `error` are complete and the worker no
        // longer touches them.
        raw->prepared = true;
    });
    loads.push_back(load);
    return load;
}

void SceneLoader::Run(Engine&) {
    for (size_t i = 0; i < loads.size();) {
        AsyncSceneLoad& l = *loads[i];
        // In fixed-step runs the load takes the same number of frames however slow the worker is.
        if (engine.GetTime().fixedSteps && l.worker.joinable()) l.worker.join();
        l.progress = l.workerProgress;
        if (l.prepared && l.allowSceneActivation) {
            if (l.worker.joinable()) l.worker.join();
            std::unique_ptr<Scene> scene;
            if (l.error.empty())
                scene = BuildOrReport(l.name, l.json);
            else
                engine.GetLog().Error("scene not loaded: " + l.error);
            if (!scene) {
                // A failed load also counts as done, so a caller polling IsDone stops waiting.
                l.failed = true;
                l.done = true;
                loads.erase(loads.begin() + static_cast<long>(i));
                continue;
            }
            auto holder = std::make_shared<std::unique_ptr<Scene>>(std::move(scene));
            // Keeps the load alive past the erase, so the closure can mark it done when the switch
            // happens, even if the caller dropped its handle.
            std::shared_ptr<AsyncSceneLoad> keep = loads[i];
            engine.RequestSceneSwitch([holder, keep](Engine&) {
                keep->progress = 1;
                keep->done = true;
                return std::move(*holder);
            });
            // Erasing moves the next load to index i, so i is not advanced.
            loads.erase(loads.begin() + static_cast<long>(i));
            continue;
        }
        ++i;
    }
}

}  // namespace Gv
