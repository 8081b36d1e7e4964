#pragma once
// The heads-up display: one card per weapon with its ammunition (tap to switch), the weapon in
// hand's aim marker kept over the point it aims at (enlarged while the sniper scope is up), and the
// base's remaining strength as a filled bar. It keeps no game state: it follows the game manager,
// the weapon manager, the weapons and the level's current arsenal while it is active. It must be
// shown only after the level has started (its screen starts inactive).
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/data/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/combat/Arsenal.h"
#include "game/screens/UIWeaponCard.h"
#include "sdk/framework_ui/UIBaseView.h"

namespace Quillfern::FrameworkUI::HyperCasual {
class UIManager;
}

namespace Quillfern::Gravelin {

class Weapon;
class WeaponManager;

class UIGameplayView : public FrameworkUI::UIPanelView {
    GRAVELIN_COMPONENT(UIGameplayView)
public:
    /// The marker's scale while the sniper scope is up, and the seconds of game time to reach it.
    static constexpr float ScopeMarkerScale = 1.3f;
    static constexpr float ScopeMarkerSeconds = 0.3f;

    static void Reflect(Gv::TypeBuilder<UIGameplayView>& t) {
        t.Field("baseDamageFill", &UIGameplayView::baseDamageFill)
            .Field("weaponCardsRoot", &UIGameplayView::weaponCardsRoot)
            .Field("hitMarker", &UIGameplayView::hitMarker);
    }

    /// The panel's steps, then takes the screen's manager as the game's UIManager.
    void Initialize(FrameworkUI::UIBaseCanvas* uiCanvas) override;

    /// Card handlers: ask the rig's weapon manager for the weapon.
    void ClickAk47WeaponCardButtonHandler();
    void ClickBazookaWeaponCardButtonHandler();
    void ClickM40WeaponCardButtonHandler();

    void GameManager_OnBaseDamage(Gv::Sender sender, const Gv::EventArgs& e);
    /// Replaces the aim marker with `weapon`'s and marks its card.
    void WeaponManager_OnWeaponActivated(Weapon* weapon);
    void Weapon_OnStartAiming(Weapon* weapon);
    void Weapon_OnEndAiming(Weapon* weapon);
    void Arsenal_OnAmountHasChanged(Gv::Sender sender, const AmountHasChangedEventArgs& e);

    /// The cards in the weapon table's order (empty until first shown).
    const std::vector<Gv::Handle<UIWeaponCard>>& Cards() const { return cards; }
    /// The marker of the weapon in hand, or null.
    Gv::UI::Image* CurrentAim() const { return currentAim.Get(); }
    Gv::UI::Image* BaseDamageFill() const { return baseDamageFill.Get(); }
    Gv::UI::RectTransform* HitMarker() const { return hitMarker.Get(); }

protected:
    void OnActivate() override;
    void OnDeactivate() override;
    /// Keeps the marker over the aim point (after the rig has turned this frame).
    void LateUpdate() override;

private:
    WeaponManager* Weapons() const;

    Gv::Handle<FrameworkUI::HyperCasual::UIManager> uiManager;
    Gv::Handle<Gv::UI::Image> baseDamageFill;
    Gv::Handle<Gv::UI::RectTransform> weaponCardsRoot;
    Gv::Handle<Gv::UI::RectTransform> hitMarker;  // may be absent; kept over the aim marker
    std::shared_ptr<Arsenal> arsenal;
    Gv::Handle<Gv::UI::Image> currentAim;
    std::vector<Gv::Handle<UIWeaponCard>> cards;
};

}  // namespace Quillfern::Gravelin
