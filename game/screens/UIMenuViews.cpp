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

std::string LevelTitleText() {
    return std::string("LEVEL ") + " " + std::to_string(App::CurrentLevelIndex() + 1);
}

void UITitledPanelView::Initialize(UIBaseCanvas* uiCanvas) {
    UIPanelView::Initialize(uiCanvas);
    uiManager = dynamic_cast<UIManager*>(BaseManager());
}

void UITitledPanelView::OnActivate() {
    if (levelTitle) levelTitle->SetText(LevelTitleText());
}

void UIMainMenuView::ClickPlayGameButtonHandler() {
    if (uiManager && uiManager->GameManager())
        if (Gravelin::Level* level = uiManager->GameManager()->GetLevel()) level->StartGame();
    PlayClick();
}

void UILevelFailedView::ClickRestartButtonHandler() {
    PlayClick();
    App::ReloadGameScene();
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
    App::SetCurrentLevelIndex(App::CurrentLevelIndex() + 1);
    App::SaveData();
    App::ReloadGameScene();
}

}  // namespace Quillfern::FrameworkUI::HyperCasual
