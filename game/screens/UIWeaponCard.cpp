/*
 * Turns clicks on the card's button into a callback handed over by Initialize; the subscription
 * lasts from creation to destruction, so a click before Initialize meets an empty callback and
 * does nothing.
 */
#include "game/screens/UIWeaponCard.h"

#include <string>

#include "game/combat/Weapon.h"

namespace Quillfern::Gravelin {

void UIWeaponCard::OnCreate() {
    if (button) button->onClick.Subscribe<&UIWeaponCard::ClickButtonHandler>(this);
}

void UIWeaponCard::OnDestroy() {
    if (button) button->onClick.Unsubscribe<&UIWeaponCard::ClickButtonHandler>(this);
}

void UIWeaponCard::Initialize(Weapon* w, std::function<void()> callback) {
    weapon = w;
    clickCallback = std::move(callback);
    if (background) background->sprite = defaultStateSprite;
}

void UIWeaponCard::UpdateAmount(int amount) {
    if (amountText) amountText->SetText(std::to_string(amount));
}

void UIWeaponCard::SetActive(bool isActive) {
    if (background) background->sprite = isActive ? activeStateSprite : defaultStateSprite;
}

void UIWeaponCard::ClickButtonHandler() {
    if (clickCallback) clickCallback();
}

// An empty weapon handle selects the fallback, so a result of Ak47 does not by itself prove that
// the card holds a weapon.
WeaponName UIWeaponCard::Name() const {
    return weapon ? weapon->Name() : WeaponName::Ak47;
}

}  // namespace Quillfern::Gravelin
