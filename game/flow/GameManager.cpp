/*
 * Carries the gameplay scene from the saved level index to a live level, and from a won level back
 * to the saved record. OnFirstRun has to build the level before StartGame can have any effect;
 * after that the level's own events drive what happens here. Where a relay also reports to
 * analytics, the static listeners are told first.
 */
#include "game/flow/GameManager.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Template.h"
#include "game/audio/AudioManager.h"
#include "game/enemies/BattlefieldLayers.h"
#include "game/flow/AnalyticsWrapper.h"
#include "game/flow/App.h"

namespace Quillfern::Gravelin {

void GameManager::OnCreate() {
    (void)App::Gems();  // brings up App (catalogue, audio manager, record) if the boot scene did not
}

void GameManager::OnFirstRun() {
    Gv::Engine& engine = GetEngine();
    engine.GetTime().targetFrameRate = 60;
    engine.GetTime().multiTouchEnabled = false;
    ApplyBattlefieldLayers(engine);

    // A level left in the scene would listen to the same static enemy events as the instantiated
    // one, so it is destroyed.
    if (Gravelin::Level* placed = level.Get()) engine.Destroy(&placed->Object());
    level.Reset();
    // Copied because App's index moves on at a win while this attempt keeps its own number. With
    // 10 catalogue entries, index 12 plays entry 2 and is reported to analytics as level 13.
    levelIndex = App::CurrentLevelIndex();
    const LevelData& data = App::CurrentLevelData();
    Gv::SceneObject* prefab = data.Prefab ? data.Prefab->Root() : nullptr;
    if (!prefab) {
        engine.GetLog().Error("level '" + data.PrefabName + "' has no template to play");
        return;
    }
    Gv::SceneObject* instance =
        Gv::Instantiate(engine, *prefab, Gv::Vector3::Zero(), Gv::Quaternion::Identity());
    level = instance->GetComponent<Gravelin::Level>();
    if (!level) {
        engine.GetLog().Error("level template '" + data.PrefabName + "' has no Level at its root");
        return;
    }
    // Makes the arsenal that StartGame later hands to the player, so it must run before play can
    // begin.
    level->Initialize();
    level->OnStarted.Subscribe<&GameManager::Level_OnStarted>(this);
    level->OnCompleted.Subscribe<&GameManager::Level_OnCompleted>(this);
    level->OnFailed.Subscribe<&GameManager::Level_OnFailed>(this);
    level->OnBaseDamage.Subscribe<&GameManager::Level_OnBaseDamage>(this);
    level->OnIntroCompleted.Subscribe<&GameManager::Level_OnIntroCompleted>(this);
    if (AudioManager* audio = App::AudioManager()) audio->PlayBackgroundMusic();
}

void GameManager::StartGame() {
    if (Gravelin::Level* l = level.Get()) l->StartGame();
}

void GameManager::OnApplicationPause(bool paused) {
    if (paused) App::SaveData();
}

void GameManager::Level_OnBaseDamage(Gv::Sender, const BaseDamageEventArgs& args) {
    OnBaseDamage.Invoke(this, args);
}

void GameManager::Level_OnStarted(Gv::Sender, const Gv::EventArgs&) {
    OnLevelStarted.Invoke(this, Gv::EventArgs{});
    Tools::AnalyticsWrapper::StartLevel(levelIndex + 1);
}

void GameManager::Level_OnCompleted(Gv::Sender, const Gv::EventArgs&) {
    // Raised before App's index moves, so a listener reading CurrentLevelIndex here still gets the
    // level just won.
    OnLevelCompleted.Invoke(this, Gv::EventArgs{});
    Tools::AnalyticsWrapper::CompleteLevel(levelIndex + 1);
    // The win is kept even if the game ends on the completed screen; continue only reloads.
    App::SetCurrentLevelIndex(levelIndex + 1);
    App::SaveData();
}

void GameManager::Level_OnFailed(Gv::Sender, const Gv::EventArgs&) {
    OnLevelFailed.Invoke(this, Gv::EventArgs{});
    Tools::AnalyticsWrapper::FailLevel(levelIndex + 1);
}

void GameManager::Level_OnIntroCompleted(Gv::Sender, const Gv::EventArgs&) {
    OnIntroCompleted.Invoke(this, Gv::EventArgs{});
}

}  // namespace Quillfern::Gravelin
