/*
 * Fills in the menu screens' texts and carries out their buttons. Initialize finds the UIManager,
 * and through it the views reach the game manager and the level. Each activation then writes the
 * title first and, on the end screens, the level's statistics, so the figures are those of the
 * moment the screen shows. Restart and continue both reload the game scene; the saved level index
 * decides what comes up.
 */
#include "game/screens/UIMenuViews.h"

#include <algorithm>
#include <cmath>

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

std::string PercentText(float share) {
    // The share is clamped before rounding, so 0.636 gives "64%" and 1.2 gives "100%".
    return std::to_string(std::lround(std::clamp(share, 0.0f, 1.0f) * 100)) + "%";
}

void UITitledPanelView::Initialize(UIBaseCanvas* uiCanvas) {
    UIPanelView::Initialize(uiCanvas);
    // The cast gives null when the screen belongs to another kind of manager, so the views test
    // uiManager before each use.
    uiManager = dynamic_cast<UIManager*>(BaseManager());
}

int UITitledPanelView::TitleLevelIndex() const {
    return App::CurrentLevelIndex();
}

void UITitledPanelView::OnActivate() {
    // The index comes from a virtual call, which lets the level-completed view name another level
    // without its own title code.
    if (levelTitle) levelTitle->SetText(LevelTitleText(TitleLevelIndex()));
}

void UILevelResultView::OnActivate() {
    UITitledPanelView::OnActivate();
    Gravelin::GameManager* gm = uiManager ? uiManager->GameManager() : nullptr;
    const Gravelin::Level* level = gm ? gm->GetLevel() : nullptr;
    // Without a level the title is already set and the statistics labels keep the text they had.
    if (!level) return;
    const Gravelin::LevelStats& stats = level->Stats();
    if (killsText) killsText->SetText(std::to_string(stats.kills));
    if (accuracyText) accuracyText->SetText(PercentText(stats.Accuracy()));
    // BaseDamage counts up from the undamaged state, so it is turned round: a quarter of the
    // maximum taken shows as "75%".
    if (baseLeftText)
        baseLeftText->SetText(PercentText(1 - level->BaseDamage() / Gravelin::Level::MaxBaseDamage));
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
    // After winning index 4 the saved index is 5, while the game manager still gives 4, so the
    // title reads level 5. The saved index is only the fallback.
    return gm ? gm->LevelIndex() : App::CurrentLevelIndex();
}

void UILevelCompletedView::OnActivate() {
    UILevelResultView::OnActivate();
    if (conffetiFX) {
        // Stopping first makes the effect start over even if it is already running.
        conffetiFX->Stop(true, true);
        conffetiFX->Play();
    }
}

void UILevelCompletedView::ClickContinueButtonHandler() {
    PlayClick();
    // The win already moved the saved index on and saved it (GameManager); continue only reloads.
    App::ReloadGameScene();
}

}  // namespace Quillfern::FrameworkUI::HyperCasual
