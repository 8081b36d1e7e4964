#include "game/screens/UIGameplayTutorial.h"

#include "engine/core/SceneObject.h"
#include "game/flow/App.h"

namespace Quillfern::Gravelin {

void UIGameplayTutorial::OnActivate() {
    if (App::NeedToShowTutorial() && step01) step01->SetActive(true);
    InputManager::OnStartDrag.Subscribe<&UIGameplayTutorial::InputManager_OnStartDrag>(this);
    InputManager::OnEndDrag.Subscribe<&UIGameplayTutorial::InputManager_OnEndDrag>(this);
}

void UIGameplayTutorial::OnDeactivate() {
    InputManager::OnStartDrag.Unsubscribe<&UIGameplayTutorial::InputManager_OnStartDrag>(this);
    InputManager::OnEndDrag.Unsubscribe<&UIGameplayTutorial::InputManager_OnEndDrag>(this);
}

void UIGameplayTutorial::InputManager_OnStartDrag(const InputEventArgs&) {
    if (!step01 || !step01->ActiveSelf()) return;
    step01->SetActive(false);
    if (step02) step02->SetActive(true);
}

void UIGameplayTutorial::InputManager_OnEndDrag(const InputEventArgs&) {
    if (!step02 || !step02->ActiveSelf()) return;
    step02->SetActive(false);
    App::SetNeedToShowTutorial(false);
}

}  // namespace Quillfern::Gravelin
