/*
 * Moves the hint along on drag and weapon events, subscribed only between activation and
 * deactivation. Each drag handler first tests that its own hint is active, so once the tutorial is
 * over drags change nothing, while the fire mode is still followed.
 */
#include "game/screens/UIGameplayTutorial.h"

#include "engine/core/SceneObject.h"
#include "game/combat/Weapon.h"
#include "game/flow/App.h"

namespace Quillfern::Gravelin {

void UIGameplayTutorial::OnActivate() {
    // The second hint is only reached from an active first one, so without step01 no hint appears
    // and the record's flag stays set.
    if (App::NeedToShowTutorial() && step01) step01->SetActive(true);
    InputManager::OnStartDrag.Subscribe<&UIGameplayTutorial::InputManager_OnStartDrag>(this);
    InputManager::OnEndDrag.Subscribe<&UIGameplayTutorial::InputManager_OnEndDrag>(this);
    WeaponManager::OnWeaponActivated.Subscribe<&UIGameplayTutorial::WeaponManager_OnWeaponActivated>(this);
}

void UIGameplayTutorial::OnDeactivate() {
    InputManager::OnStartDrag.Unsubscribe<&UIGameplayTutorial::InputManager_OnStartDrag>(this);
    InputManager::OnEndDrag.Unsubscribe<&UIGameplayTutorial::InputManager_OnEndDrag>(this);
    WeaponManager::OnWeaponActivated.Unsubscribe<&UIGameplayTutorial::WeaponManager_OnWeaponActivated>(this);
}

void UIGameplayTutorial::WeaponManager_OnWeaponActivated(Weapon* weapon) {
    const WeaponRow* row = weapon ? WeaponManager::RowOf(weapon->Name()) : nullptr;
    // A null weapon or one without a table row keeps the last known fire mode.
    if (!row) return;
    // Read before fireMode changes, because SecondStep() chooses by it and would afterwards name
    // the new weapon's hint, leaving the old one on screen.
    Gv::SceneObject* shown = SecondStep();
    const bool wasShown = shown && shown->ActiveSelf();
    fireMode = row->fireMode;
    if (wasShown && shown != SecondStep()) {  // switched mid-hint: the hint follows the weapon
        shown->SetActive(false);
        SecondStep()->SetActive(true);
    }
}

Gv::SceneObject* UIGameplayTutorial::SecondStep() const {
    if (fireMode == FireMode::WhileDragging && step02WhileDragging) return step02WhileDragging.Get();
    return step02.Get();
}

void UIGameplayTutorial::InputManager_OnStartDrag(const InputEventArgs&) {
    if (!step01 || !step01->ActiveSelf()) return;
    step01->SetActive(false);
    if (Gv::SceneObject* next = SecondStep()) next->SetActive(true);
}

void UIGameplayTutorial::InputManager_OnEndDrag(const InputEventArgs&) {
    Gv::SceneObject* shown = SecondStep();
    // A drag that ends before the second hint was shown must not clear the flag.
    if (!shown || !shown->ActiveSelf()) return;
    shown->SetActive(false);
    App::SetNeedToShowTutorial(false);
}

}  // namespace Quillfern::Gravelin
