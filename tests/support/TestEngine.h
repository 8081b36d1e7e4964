#pragma once
// The test harness: a headless engine with the resource loader, stepped frame by frame with chosen
// time steps. Tests look at objects, the log and events.
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Resources.h"
#include "engine/data/Template.h"

namespace Gv::Tests {

class TestEngine {
public:
    /// `assetRoot` defaults to the project's assets/ folder.
    explicit TestEngine(std::string assetRoot = DefaultAssetRoot());

    Engine& engine() { return *eng; }
    Log& log() { return eng->GetLog(); }
    Resources& resources() { return *res; }
    Scene& scene() { return eng->ActiveScene(); }

    /// Runs `frames` frames of `dt` seconds of real time each.
    void Step(float dt = 1.0f / 60.0f, int frames = 1);
    /// Runs frames of `dt` until `seconds` of real time have passed.
    void RunFor(float seconds, float dt = 1.0f / 60.0f);

    /// Loads a template by path (failing the test when it does not load) and instantiates it.
    SceneObject* Spawn(const std::string& templatePath, Vector3 position = {}, Quaternion rotation = {});
    /// Builds a template from JSON text and instantiates it.
    SceneObject* SpawnJson(const std::string& json);
    /// A new empty object in the active scene.
    SceneObject* Create(const std::string& name, SceneObject* parent = nullptr) {
        return scene().CreateObject(name, parent);
    }

private:
    std::unique_ptr<Engine> eng;
    Resources* res;
    std::vector<std::shared_ptr<TemplateAsset>> keep;
};

/// A fresh empty folder for files a test writes, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return dir; }
    std::string File(const std::string& name) const { return dir + "/" + name; }
    void Write(const std::string& name, const std::string& content) const;

private:
    std::string dir;
};

}  // namespace Gv::Tests
