/*
 * Switches the gameplay scene's screens as the game manager's events arrive. Creation looks up the
 * game manager, activation subscribes to its events, and the first run puts up the main menu. From
 * there a level start takes the menu away, the end of the intro brings the heads-up display, and a
 * win or a loss swaps that for an end screen. Every screen handle is tested before use, so a
 * screen left unset is skipped.
 */
#include "game/screens/UIManager.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/TweenManager.h"
#include "game/flow/GameManager.h"

namespace Quillfern::FrameworkUI::HyperCasual {

using Gravelin::GameManager;

namespace {
// The scene's one game manager, wherever it sits (it may not have been created yet).
GameManager* FindGameManager(Gv::Scene& scene) {
    // Goes through the roots in order and returns the first match found in a root's tree, or null
    // when no root has one.
    for (Gv::SceneObject* root : scene.RootObjects())
        if (auto* gm = root->GetComponentInChildren<GameManager>(true)) return gm;
    return nullptr;
}
}  // namespace

void UIManager::OnCreate() {
    gameManager = FindGameManager(GetEngine().ActiveScene());
    // A missing game manager is only logged: creation goes on, and GameManager() then returns
    // null, which callers have to check.
    if (!gameManager)
        GetEngine().GetLog().Error("UIManager on " + Object().Name() + ": the scene has no GameManager");
    // The base step comes after the lookup, so whatever it sets going already finds gameManager
    // filled in.
    UIBaseManager::OnCreate();
}

void UIManager::OnActivate() {
    // The events belong to the GameManager class, not to the instance found above, so subscribing
    // works even when that handle is null. Each line here needs its counterpart in OnDeactivate.
    GameManager::OnLevelStarted.Subscribe<&UIManager::GameManager_OnLevelStarted>(this);
    GameManager::OnLevelFailed.Subscribe<&UIManager::GameManager_OnLevelFailed>(this);
    GameManager::OnLevelCompleted.Subscribe<&UIManager::GameManager_OnLevelCompleted>(this);
    GameManager::OnIntroCompleted.Subscribe<&UIManager::GameManager_OnIntroCompleted>(this);
}

void UIManager::OnDeactivate() {
    GameManager::OnLevelStarted.Unsubscribe<&UIManager::GameManager_OnLevelStarted>(this);
    GameManager::OnLevelFailed.Unsubscribe<&UIManager::GameManager_OnLevelFailed>(this);
    GameManager::OnLevelCompleted.Unsubscribe<&UIManager::GameManager_OnLevelCompleted>(this);
    GameManager::OnIntroCompleted.Unsubscribe<&UIManager::GameManager_OnIntroCompleted>(this);
}

void UIManager::OnFirstRun() {
    ShowMainMenu();
}

void UIManager::ShowMainMenu() {
    if (mainMenuCanvas) mainMenuCanvas->Show();
    if (gameplayCanvas) gameplayCanvas->Hide();
}

void UIManager::ShowSettings() {
    if (settingsCanvas) settingsCanvas->Show();
}

// Only the menu goes here. The heads-up display waits for the intro's end, so neither is put up by
// this manager in between.
void UIManager::GameManager_OnLevelStarted(Gv::Sender, const Gv::EventArgs&) {
    if (mainMenuCanvas) mainMenuCanvas->Hide();
}

void UIManager::GameManager_OnIntroCompleted(Gv::Sender, const Gv::EventArgs&) {
    if (gameplayCanvas) gameplayCanvas->Show();
}

void UIManager::GameManager_OnLevelFailed(Gv::Sender, const Gv::EventArgs&) {
    if (gameplayCanvas) gameplayCanvas->Hide();
    if (levelFailedCanvas) levelFailedCanvas->Show();
}

void UIManager::GameManager_OnLevelCompleted(Gv::Sender, const Gv::EventArgs&) {
    if (gameplayCanvas) gameplayCanvas->Hide();
    // Real time: the sniper's slow motion must not stretch the wait. Linked to the manager so a
    // scene that goes first takes the call with it.
    Gv::Handle<UIBaseCanvas> screen = levelCompletedCanvas;
    Gv::TweenManager::Of(GetEngine())
        .DelayedCall(
            LevelCompletedDelay,
            [screen] {
                // The lambda holds a handle rather than a pointer and tests it now, since the
                // screen may have gone during the delay.
                if (screen) screen->Show();
            },
            true)
        .SetLink(this);
}

}  // namespace Quillfern::FrameworkUI::HyperCasual
