#pragma once
// The gameplay scene with the shipped UI template over a catalogue of three tiny levels of our own,
// each with the shipped player rig: "Plain" (no intro, no spawners: the first enemy death or arrival
// completes it), "Intro" (the same with a one-second intro timeline) and "Guarded" (a spawner that
// waits 100 s, so arrivals can fail it). The asset root is the project's assets/ with
// the catalogue, the level folder and the gameplay scene replaced. Taps go through the real pointer
// system; frames are stepped with chosen real time steps.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/data/SceneLoader.h"
#include "game/enemies/Enemy.h"
#include "game/flow/App.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/screens/UIManager.h"
#include "sdk/framework_ui/UIBaseCanvas.h"
#include "tests/game/flow/PortraitRun.h"

namespace Quillfern::Gravelin::Tests {

/// The project's assets with our own catalogue, levels and gameplay scene.
class TinyLevelAssets {
public:
    TinyLevelAssets() {
        namespace fs = std::filesystem;
        fs::path real = Gv::DefaultAssetRoot();
        fs::path root = dir.path();
        for (const auto& e : fs::directory_iterator(real)) {
            std::string n = e.path().filename().string();
            if (n != "Prefabs" && n != "Scenes" && n != "LevelsDatabase.json")
                fs::create_directory_symlink(e.path(), root / n);
        }
        fs::create_directories(root / "Prefabs" / "Levels");
        fs::create_directories(root / "Scenes");
        for (const auto& e : fs::directory_iterator(real / "Prefabs"))
            if (e.path().filename() != "Levels")
                fs::create_directory_symlink(e.path(), root / "Prefabs" / e.path().filename());
        dir.Write("Prefabs/Levels/Plain.json", Level("Plain", false, false));
        dir.Write("Prefabs/Levels/Intro.json", Level("Intro", true, false));
        dir.Write("Prefabs/Levels/Guarded.json", Level("Guarded", false, true));
        dir.Write("LevelsDatabase.json", R"({"type":"LevelsDatabase","levels":[
            {"Id":1,"Sort":1,"PrefabName":"Plain","Prefab":"Prefabs/Levels/Plain"},
            {"Id":2,"Sort":2,"PrefabName":"Intro","Prefab":"Prefabs/Levels/Intro"},
            {"Id":3,"Sort":3,"PrefabName":"Guarded","Prefab":"Prefabs/Levels/Guarded"}]})");
        dir.Write("Scenes/GameplayDefault.json", R"({"objects":[
            {"name":"GameManager","components":[{"type":"GameManager"}]},
            {"template":"Prefabs/UI/GameplayUI","name":"GameplayUI"}]})");
    }
    const std::string& path() const { return dir.path(); }

private:
    static std::string Level(const std::string& name, bool intro, bool guarded) {
        std::string spawners = guarded ? R"("Spawner")" : "";
        std::string spawner = !guarded ? "" : R"(,{"name":"Spawner","components":[{"type":"EnemySpawner",
            "destination":"Spawner","spawnTransform":"Spawner","model":"Spawner",
            "spawnScenario":[{"prefab":{"template":"Prefabs/Enemies/Runner"},"delay":100,"count":1}]}]})";
        return R"({"name":")" + name + R"(","components":[{"type":"Level","player":"PlayerRig",
            "gameplayCamera":"PlayerRig/GameplayCamera","introTimeline":"Intro","spawners":[)" +
               spawners + R"(],"startingArsenal":{"ak47Amount":30,"bazookaAmount":5,"m40Amount":4}}],
          "children":[{"template":"Prefabs/Player/PlayerRig","name":"PlayerRig"},
            {"name":"Intro","active":)" +
               std::string(intro ? "true" : "false") +
               R"(,"components":[{"type":"PlayableDirector","playOnAwake":false,"timeline":{"duration":1}}]})" +
               spawner + "]}";
    }
    Gv::Tests::TempDir dir;
};

// The assets come first among the bases: the run reads them.
struct GameplayScene : TinyLevelAssets, PortraitRun {
    static constexpr float Dt = 0.05f;

    /// Stores a record with `levelIndex` and `tutorial`, then loads the gameplay scene.
    explicit GameplayScene(int levelIndex = 0, bool tutorial = false)
        : PortraitRun(Dt, TinyLevelAssets::path()) {
        run.store().SetString(
            App::RecordKey, "{\"currentLevel\":" + std::to_string(levelIndex) +
                                ",\"gems\":0,\"needToShowTutorial\":" + (tutorial ? "true" : "false") + "}");
        EXPECT_TRUE(Gv::SceneLoader::Of(run.engine()).LoadScene(App::GameplaySceneName));
        Frame(2);
    }

    Gv::Engine& engine() { return run.engine(); }
    /// Real seconds in frames of `step`.
    void Seconds(float s, float step = Dt) { run.t().RunFor(s, step); }

    FrameworkUI::HyperCasual::UIManager* ui() {
        for (Gv::SceneObject* o : engine().ActiveScene().RootObjects())
            if (auto* m = o->GetComponentInChildren<FrameworkUI::HyperCasual::UIManager>(true)) return m;
        return nullptr;
    }
    Gravelin::Level* level() { return ui()->GameManager()->GetLevel(); }
    bool Shown(FrameworkUI::UIBaseCanvas* screen) { return screen->Object().ActiveSelf(); }
    Gv::SceneObject* Find(const std::string& path) { return ui()->Object().Find(path); }

    // Screen points (pixels from the bottom left) of the template's buttons at 1080 x 1920.
    static constexpr Gv::Vector2 PlayButton{540, 400};
    static constexpr Gv::Vector2 ResultButton{540, 660};  // restart / continue
    static Gv::Vector2 Card(int i) { return {260.0f + 280.0f * i, 230}; }

    /// An enemy reaching the base with `damage`.
    void Arrive(float damage) {
        auto* e = run.t().Create("Arriving")->AddComponent<Enemy>();
        e->damage = damage;
        Enemy::OnFinished.Invoke(e, Gv::EventArgs{});
    }
    /// An enemy death: completes a level without spawners.
    void Kill() { Enemy::OnDie.Invoke(nullptr, Gv::EventArgs{}); }
};

}  // namespace Quillfern::Gravelin::Tests
