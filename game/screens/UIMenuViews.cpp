#include "game/screens/UIMenuViews.h"

#include "engine/core/SceneObject.h"
#include "game/audio/AudioManager.h"
#include "game/flow/App.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/screens/UIManager.h"

namespace Quillfern::FrameworkUI::HyperCasual {

using Gravelin::App;

namespace {
void PlayClick() {
    if (auto* audio = App::AudioManager()) audio->PlayAudioClip("Click");
}
}  // namespace

std::string LevelTitleText(int levelIndex) {
    return std::string("LEVEL ") + " " + std::to_string(levelIndex + 1);
}

void UITitledPanelView::Initialize(UIBaseCanvas* uiCanvas) {
    UIPanelView::Initialize(uiCanvas);
    uiManager = dynamic_cast<UIManager*>(BaseManager());
}

int UITitledPanelView::TitleLevelIndex() const {
    return App::CurrentLevelIndex();
}

void UITitledPanelView::OnActivate() {
    if (levelTitle) levelTitle->SetText(LevelTitleText(TitleLevelIndex()));
}

void UIMainMenuView::ClickPlayGameButtonHandler() {
    if (uiManager && uiManager->GameManager()) uiManager->GameManager()->StartGame();
    PlayClick();
}

void UILevelFailedView::ClickRestartButtonHandler() {
    PlayClick();
    App::ReloadGameScene();
}

int UILevelCompletedView::TitleLevelIndex() const {
    Gravelin::GameManager* gm = uiManager ? uiManager->GameManager() : nullptr;
    return gm ? gm->LevelIndex() : App::CurrentLevelIndex();
}

void UILevelCompletedView::OnActivate() {
    UITitledPanelView::OnActivate();
    if (conffetiFX) {
        conffetiFX->Stop(true, true);
        conffetiFX->Play();
    }
}

void UILevelCompletedView::ClickContinueButtonHandler() {
    PlayClick();
    App::SaveData();
    App::ReloadGameScene();
}

}  // namespace Quillfern::FrameworkUI::HyperCasual
