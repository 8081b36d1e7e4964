#pragma once
// One weapon's card on the heads-up display: the ammunition left, a face that marks the weapon in
// hand, and a tap that asks for the weapon. Sits on the root of the weapon's card template.
#include <functional>
#include <memory>

#include "engine/core/Handle.h"
#include "engine/data/Reflection.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/combat/Arsenal.h"
#include "sdk/framework_ui/UIButton.h"

namespace Quillfern::Gravelin {

class Weapon;

class UIWeaponCard : public Gv::Component {
    GRAVELIN_COMPONENT(UIWeaponCard)
public:
    static void Reflect(Gv::TypeBuilder<UIWeaponCard>& t) {
        t.Field("amountText", &UIWeaponCard::amountText)
            .Field("background", &UIWeaponCard::background)
            .Field("defaultStateSprite", &UIWeaponCard::defaultStateSprite)
            .Field("activeStateSprite", &UIWeaponCard::activeStateSprite)
            .Field("button", &UIWeaponCard::button);
    }

    /// Keeps the weapon and what a tap does; shows the face of a weapon not in hand.
    void Initialize(Weapon* weapon, std::function<void()> clickCallback);
    /// Shows `amount` in plain decimal.
    void UpdateAmount(int amount);
    /// The face of the weapon in hand, or the default face.
    void SetActive(bool isActive);
    /// Runs the click callback, if any (bound to the card's button when the card is created).
    void ClickButtonHandler();

    /// The card's weapon's name (Ak47 before Initialize or once the weapon is gone).
    WeaponName Name() const;
    Weapon* GetWeapon() const { return weapon.Get(); }
    Gv::UI::TextLabel* AmountText() const { return amountText.Get(); }
    Gv::UI::Image* Background() const { return background.Get(); }
    const std::shared_ptr<Gv::Sprite>& DefaultStateSprite() const { return defaultStateSprite; }
    const std::shared_ptr<Gv::Sprite>& ActiveStateSprite() const { return activeStateSprite; }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    Gv::Handle<Gv::UI::TextLabel> amountText;
    Gv::Handle<Gv::UI::Image> background;
    std::shared_ptr<Gv::Sprite> defaultStateSprite;
    std::shared_ptr<Gv::Sprite> activeStateSprite;
    Gv::Handle<FrameworkUI::UIButton> button;  // whose clicks run ClickButtonHandler
    Gv::Handle<Weapon> weapon;
    std::function<void()> clickCallback;
};

}  // namespace Quillfern::Gravelin
