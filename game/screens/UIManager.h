#pragma once
// The gameplay scene's UI manager: five screens (main menu, heads-up display, level failed, level
// completed, settings) switched in answer to the game manager's events. It shows the main menu when
// it first runs; the other four screens must start inactive. The UI is a template nested in the
// gameplay scene, so the manager finds the scene's one GameManager itself when it is created.
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/data/Reflection.h"
#include "engine/tween/Tween.h"
#include "sdk/framework_ui/UIBaseCanvas.h"
#include "sdk/framework_ui/UIBaseManager.h"

namespace Quillfern::Gravelin {
class GameManager;
}

namespace Quillfern::FrameworkUI::HyperCasual {

class UIManager : public UIBaseManager {
    GRAVELIN_COMPONENT(UIManager)
public:
    /// Real-time seconds between the completion event and the level-completed screen.
    static constexpr float LevelCompletedDelay = 1.0f;

    static void Reflect(Gv::TypeBuilder<UIManager>& t) {
        ReflectBase(t);
        t.Field("mainMenuCanvas", &UIManager::mainMenuCanvas)
            .Field("gameplayCanvas", &UIManager::gameplayCanvas)
            .Field("levelFailedCanvas", &UIManager::levelFailedCanvas)
            .Field("levelCompletedCanvas", &UIManager::levelCompletedCanvas)
            .Field("settingsCanvas", &UIManager::settingsCanvas);
    }

    /// The scene's game manager, found when this manager was created; null if there was none.
    Gravelin::GameManager* GameManager() const { return gameManager.Get(); }
    UIBaseCanvas* MainMenuCanvas() const { return mainMenuCanvas.Get(); }
    UIBaseCanvas* GameplayCanvas() const { return gameplayCanvas.Get(); }
    UIBaseCanvas* LevelFailedCanvas() const { return levelFailedCanvas.Get(); }
    UIBaseCanvas* LevelCompletedCanvas() const { return levelCompletedCanvas.Get(); }
    UIBaseCanvas* SettingsCanvas() const { return settingsCanvas.Get(); }

    /// Shows the main menu, then hides the heads-up display.
    void ShowMainMenu();
    /// Shows the settings pop-up (the settings button's handler).
    void ShowSettings();

    void GameManager_OnLevelStarted(Gv::Sender sender, const Gv::EventArgs& e);
    void GameManager_OnLevelFailed(Gv::Sender sender, const Gv::EventArgs& e);
    void GameManager_OnLevelCompleted(Gv::Sender sender, const Gv::EventArgs& e);
    void GameManager_OnIntroCompleted(Gv::Sender sender, const Gv::EventArgs& e);

protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnFirstRun() override;
    void OnDeactivate() override;

private:
    Gv::Handle<Gravelin::GameManager> gameManager;  // found in the active scene, not scene data
    Gv::Handle<UIBaseCanvas> mainMenuCanvas;
    Gv::Handle<UIBaseCanvas> gameplayCanvas;
    Gv::Handle<UIBaseCanvas> levelFailedCanvas;
    Gv::Handle<UIBaseCanvas> levelCompletedCanvas;
    Gv::Handle<UIBaseCanvas> settingsCanvas;
};

}  // namespace Quillfern::FrameworkUI::HyperCasual
