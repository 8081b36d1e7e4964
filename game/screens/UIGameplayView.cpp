/*
 * Keeps the weapon cards, the aim marker and the base damage bar in step with the current level.
 * Activation subscribes to the events, builds the cards if there are none, then applies the
 * present weapon and ammunition by hand; from there the events carry the changes, and LateUpdate
 * moves the marker. The level is reached through uiManager, so Initialize has to run before
 * activation for the cards and the arsenal to be found.
 */
#include "game/screens/UIGameplayView.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Template.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenManager.h"
#include "game/combat/PlayerManager.h"
#include "game/combat/Weapon.h"
#include "game/combat/WeaponManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/screens/UIManager.h"
#include "sdk/tools/Helpers.h"

namespace Quillfern::Gravelin {

using FrameworkUI::HyperCasual::UIManager;

namespace {
Level* LevelOf(const UIManager* ui) {
    GameManager* gm = ui ? ui->GameManager() : nullptr;
    return gm ? gm->GetLevel() : nullptr;
}
}  // namespace

void UIGameplayView::Initialize(FrameworkUI::UIBaseCanvas* uiCanvas) {
    UIPanelView::Initialize(uiCanvas);
    // Null when the base manager is of another type; the lookups below then give null and the view
    // stays without cards.
    uiManager = dynamic_cast<UIManager*>(BaseManager());
}

// Walks from the level to the player to its weapons on each call and keeps no pointer, so a
// replaced level is picked up. Null if a link is missing.
WeaponManager* UIGameplayView::Weapons() const {
    Level* level = LevelOf(uiManager.Get());
    PlayerManager* player = level ? level->GetPlayerManager() : nullptr;
    return player ? player->GetWeaponManager() : nullptr;
}

void UIGameplayView::OnActivate() {
    GameManager::OnBaseDamage.Subscribe<&UIGameplayView::GameManager_OnBaseDamage>(this);
    WeaponManager::OnWeaponActivated.Subscribe<&UIGameplayView::WeaponManager_OnWeaponActivated>(this);
    Weapon::OnStartAiming.Subscribe<&UIGameplayView::Weapon_OnStartAiming>(this);
    Weapon::OnEndAiming.Subscribe<&UIGameplayView::Weapon_OnEndAiming>(this);

    Level* level = LevelOf(uiManager.Get());
    // Kept in a member so that OnDeactivate unsubscribes from the arsenal subscribed to here, even
    // if the level has another one by then.
    arsenal = level ? level->CurrentArsenal() : nullptr;
    if (arsenal) arsenal->OnAmountHasChanged.Subscribe<&UIGameplayView::Arsenal_OnAmountHasChanged>(this);

    WeaponManager* weapons = Weapons();
    // Leaving here keeps the subscriptions made above; OnDeactivate removes them.
    if (!weapons) return;
    // Cards outlive deactivation, and this test stops a second activation from adding another set.
    // If none could be built, the next activation tries again.
    if (cards.empty()) {
        for (const WeaponRow& row : WeaponTable) {
            Weapon* weapon = row.weapon(*weapons);
            if (!weapon || !weapon->UICardPrefab() || !weaponCardsRoot) continue;
            Gv::SceneObject* o =
                Gv::Instantiate(GetEngine(), *weapon->UICardPrefab(), &weaponCardsRoot->Object());
            auto* card = o->GetComponent<UIWeaponCard>();
            if (!card) continue;
            // The click captures the weapon's name and looks the manager up when pressed, so it
            // does nothing when there is no level.
            card->Initialize(weapon, [this, name = row.name] {
                if (WeaponManager* w = Weapons()) w->SetActiveWeapon(name);
            });
            cards.emplace_back(card);
        }
    }
    Weapon* active = weapons->ActiveWeapon();
    // The weapon may have been activated before this view subscribed, so the handler is called
    // directly to create its aim marker.
    if (active) WeaponManager_OnWeaponActivated(active);
    for (auto& card : cards) {
        if (!card) continue;
        // The change event reports only later changes, so the starting amounts are filled in here.
        if (arsenal) card->UpdateAmount(arsenal->GetAmountByWeapon(card->Name()));
        card->SetActive(active && card->Name() == active->Name());
    }
}

void UIGameplayView::OnDeactivate() {
    GameManager::OnBaseDamage.Unsubscribe<&UIGameplayView::GameManager_OnBaseDamage>(this);
    WeaponManager::OnWeaponActivated.Unsubscribe<&UIGameplayView::WeaponManager_OnWeaponActivated>(this);
    Weapon::OnStartAiming.Unsubscribe<&UIGameplayView::Weapon_OnStartAiming>(this);
    Weapon::OnEndAiming.Unsubscribe<&UIGameplayView::Weapon_OnEndAiming>(this);
    if (arsenal) arsenal->OnAmountHasChanged.Unsubscribe<&UIGameplayView::Arsenal_OnAmountHasChanged>(this);
}

void UIGameplayView::ClickAk47WeaponCardButtonHandler() {
    if (WeaponManager* w = Weapons()) w->SetActiveWeapon(WeaponName::Ak47);
}
void UIGameplayView::ClickBazookaWeaponCardButtonHandler() {
    if (WeaponManager* w = Weapons()) w->SetActiveWeapon(WeaponName::Bazooka);
}
void UIGameplayView::ClickM40WeaponCardButtonHandler() {
    if (WeaponManager* w = Weapons()) w->SetActiveWeapon(WeaponName::M40);
}

void UIGameplayView::WeaponManager_OnWeaponActivated(Weapon* weapon) {
    if (currentAim) GetEngine().Destroy(&currentAim->Object());
    // Reset even when no new marker follows: a weapon without an AimPrefab then leaves currentAim
    // empty, and LateUpdate and the scope handlers return at once.
    currentAim.Reset();
    if (weapon && weapon->AimPrefab()) {
        Gv::SceneObject* marker = Gv::Instantiate(GetEngine(), *weapon->AimPrefab(), &Object());
        marker->SetActive(true);
        currentAim = marker->GetComponent<Gv::UI::Image>();
    }
    for (auto& card : cards)
        if (card) card->SetActive(weapon && card->Name() == weapon->Name());
}

// Only the M40 scales its marker while aiming; other weapons keep theirs unchanged.
void UIGameplayView::Weapon_OnStartAiming(Weapon* weapon) {
    if (!weapon || weapon->Name() != WeaponName::M40 || !currentAim) return;
    float s = ScopeMarkerScale;
    Gv::TweenManager::Of(GetEngine()).LocalScale(&currentAim->Object(), {s, s, s}, ScopeMarkerSeconds);
}

void UIGameplayView::Weapon_OnEndAiming(Weapon* weapon) {
    if (!weapon || weapon->Name() != WeaponName::M40 || !currentAim) return;
    // Goes back to scale 1, not to a remembered value, so an M40 marker template with another
    // scale would not get it back.
    Gv::TweenManager::Of(GetEngine()).LocalScale(&currentAim->Object(), {1, 1, 1}, ScopeMarkerSeconds);
}

void UIGameplayView::Arsenal_OnAmountHasChanged(Gv::Sender, const AmountHasChangedEventArgs& e) {
    for (auto& card : cards)
        if (card && card->Name() == e.Weapon) card->UpdateAmount(e.Amount);
}

void UIGameplayView::GameManager_OnBaseDamage(Gv::Sender sender, const Gv::EventArgs&) {
    // The cast is unchecked: whoever raises the event must pass the GameManager itself as sender.
    auto* gm = static_cast<const GameManager*>(sender);
    const Level* level = gm ? gm->GetLevel() : nullptr;
    if (!level || !baseDamageFill) return;
    // The source range runs backwards, from MaxBaseDamage to 0, so the bar shows what is left: no
    // damage gives 1, half the maximum 0.5, the maximum 0.
    baseDamageFill->fillAmount =
        Tools::Helpers::ToAnotherSystemValue(level->BaseDamage(), Level::MaxBaseDamage, 0, 0, 1);
}

void UIGameplayView::LateUpdate() {
    if (!currentAim) return;
    Level* level = LevelOf(uiManager.Get());
    PlayerManager* player = level ? level->GetPlayerManager() : nullptr;
    WeaponManager* weapons = player ? player->GetWeaponManager() : nullptr;
    Gv::Camera* cam = player ? player->GameplayCamera() : nullptr;
    Weapon* w = weapons ? weapons->ActiveWeapon() : nullptr;
    // Without a camera or an active weapon the marker stays where it was last placed.
    if (!cam || !w) return;

    const Gv::SceneObject& camObject = cam->Object();
    Gv::Vector3 c = camObject.Position();
    float d = w->RaycastDistance();
    Gv::Vector3 p = c + camObject.Forward() * d;
    // The offset is added along world axes, not turned with the camera.
    Gv::Vector3 q = p + w->AimOffset();
    Gv::Vector3 dir = (q - c).Normalized();
    // Brings the shifted point back to distance d from the camera. With the camera at the origin
    // facing +z, d = 100 and an offset of (0, 10, 0), q is (0, 10, 100) and a is about (0, 9.95,
    // 99.5).
    Gv::Vector3 a = c + dir * d;
    Gv::Vector3 s = cam->WorldToScreenPoint(a);

    Gv::SceneObject* parent = Object().Parent();
    auto* parentRect = parent ? parent->GetComponent<Gv::UI::RectTransform>() : nullptr;
    auto* markerRect = currentAim->GetRectTransform();
    if (!parentRect || !markerRect) return;
    Gv::Vector2 local;
    // The result is in the rectangle of this view's parent, although the marker is a child of the
    // view, so the view's origin and scale have to match its parent's for the marker to sit on the
    // aim point.
    Gv::UI::ScreenPointToLocalPointInRectangle(*parentRect, {s.x, s.y},
                                               uiManager ? uiManager->UICamera() : nullptr, local);
    markerRect->anchoredPosition = local;
    // The hit marker is optional and takes the same position, so it appears where the weapon
    // points.
    if (Gv::UI::RectTransform* tick = hitMarker.Get()) tick->anchoredPosition = local;
}

}  // namespace Quillfern::Gravelin
