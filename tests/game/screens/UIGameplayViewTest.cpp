/*
 * Checks what the heads-up display shows while a level runs: the weapon cards, the aim marker, the
 * sniper's scope overlay and the hit marker. `Hud` loads a tiny level, starts it without going
 * through the menu and keeps pointers to the view and the weapon manager. The tests then tap,
 * drag, switch weapons or damage enemies, and compare the resulting texts, sprites, positions and
 * colours. Queued pointer events need a stepped frame before their effect can be read, while
 * direct calls, such as damage or a card's click handler, are read back at once.
 */
#include <gtest/gtest.h>

#include "GameplaySceneFixture.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/combat/PlayerManager.h"
#include "game/combat/Weapon.h"
#include "game/combat/WeaponManager.h"
#include "game/audio/AudioManager.h"
#include "game/screens/UIGameplayView.h"
#include "game/screens/UIHitMarker.h"
#include "game/screens/UIScopeOverlay.h"
#include "game/screens/UIWeaponCard.h"

namespace Quillfern::Gravelin::Tests {
namespace {

// The heads-up display of the level without an intro, shown by starting the level.
struct Hud : GameplayScene {
    // Both pointers belong to the loaded scene, so they are good only while that scene stays
    // loaded.
    UIGameplayView* hud = nullptr;
    WeaponManager* weapons = nullptr;
    Gv::ReadContext ctx{"test", nullptr};

    explicit Hud(int levelIndex = 0) : GameplayScene(levelIndex) {
        level()->StartGame();
        // Ten frames of 0.05 s bring the display up before the view is looked up in it.
        Seconds(0.5f);
        hud = ui()->GameplayCanvas()->Object().GetComponentInChildren<UIGameplayView>();
        weapons = level()->GetPlayerManager()->GetWeaponManager();
    }
    std::string Amount(int card) { return hud->Cards()[card]->AmountText()->Text(); }
    bool Face(int card) {
        return hud->Cards()[card]->Background()->sprite == hud->Cards()[card]->ActiveStateSprite();
    }
    std::vector<bool> Faces() { return {Face(0), Face(1), Face(2)}; }
    // Ask again after each weapon switch or card tap: the old marker object is destroyed then and
    // another takes its place.
    Gv::SceneObject* Marker() { return &hud->CurrentAim()->Object(); }
    Gv::Vector2 MarkerAt() { return hud->CurrentAim()->GetRectTransform()->anchoredPosition; }
    // Writes a weapon's field by its data name, through the same reader that takes JSON values, so
    // `field` must be a name known to Weapon's type.
    void Set(Weapon* w, const char* field, const Gv::Json& value) {
        Gv::TypeOf<Weapon>().FindField(field)->Read(w, value, ctx);
    }
    /// A drag on the battlefield, away from the cards.
    void Drag() {
        auto& input = engine().Service<Gv::InputQueue>();
        // Press, move and release each get a frame of their own, so the 60-pixel move is seen as a
        // drag and the release as a separate event.
        input.Down({540, 1200});
        Frame();
        input.Move({600, 1200});
        Frame();
        input.Up({600, 1200});
        Frame();
    }
};

TEST(UIGameplayView, CardsFollowTapsAndAmmunitionAndAreMadeOnce) {
    Hud h;
    ASSERT_EQ(h.hud->Cards().size(), 3u);
    const WeaponName order[] = {WeaponName::Ak47, WeaponName::Bazooka, WeaponName::M40};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(h.hud->Cards()[i]->Name(), order[i]);
        EXPECT_EQ(h.hud->Cards()[i]->Object().Parent()->Name(), "WeaponCards");
    }
    // The numbers come from the level's starting arsenal: 30 for the rifle, 5 for the bazooka and
    // 4 for the sniper.
    EXPECT_EQ((std::vector<std::string>{h.Amount(0), h.Amount(1), h.Amount(2)}),
              (std::vector<std::string>{"30", "5", "4"}));
    EXPECT_EQ(h.Faces(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(h.Marker()->Name(), "AimAk47");

    // A handle turns false once its object is destroyed, which a plain pointer could not show.
    Gv::Handle<Gv::SceneObject> rifleMarker = h.Marker();
    h.Tap(GameplayScene::Card(1));
    EXPECT_EQ(h.weapons->ActiveWeapon()->Name(), WeaponName::Bazooka);
    EXPECT_EQ(h.Faces(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(h.Marker()->Name(), "AimBazooka");
    EXPECT_FALSE(rifleMarker);

    // The card of the weapon in hand: a fresh marker, the same faces.
    Gv::Handle<Gv::SceneObject> bazookaMarker = h.Marker();
    h.Tap(GameplayScene::Card(1));
    EXPECT_FALSE(bazookaMarker);
    EXPECT_EQ(h.Marker()->Name(), "AimBazooka");
    EXPECT_EQ(h.Faces(), (std::vector<bool>{false, true, false}));

    h.Drag();  // one rocket: only the bazooka's number changes
    EXPECT_EQ((std::vector<std::string>{h.Amount(0), h.Amount(1), h.Amount(2)}),
              (std::vector<std::string>{"30", "4", "4"}));

    h.ui()->GameplayCanvas()->Hide();
    // Hiding is animated, so the canvas is still active until this has run out.
    h.Seconds(1);
    ASSERT_FALSE(h.Shown(h.ui()->GameplayCanvas()));
    h.ui()->GameplayCanvas()->Show();
    h.Frame();
    EXPECT_EQ(h.hud->Cards().size(), 3u);
    // The children are counted as well as the list, since cards made twice could leave extra
    // objects that the list does not hold.
    EXPECT_EQ(h.Find("GameplayCanvas/Root/Gameplay/WeaponCards")->Children().size(), 3u);
}

TEST(UIGameplayView, MarkerSitsOverTheWeaponsAimPointEveryFrame) {
    Hud h;
    Weapon* rifle = h.weapons->AK47();
    // Without an offset the aim point is straight ahead: the screen's centre, whatever the range.
    for (float range : {50.0f, 8.0f}) {
        h.Set(rifle, "raycastDistance", range);
        h.Frame();
        EXPECT_NEAR(h.MarkerAt().x, 0, 0.5f) << range;
        EXPECT_NEAR(h.MarkerAt().y, 0, 0.5f) << range;
    }
    // With an offset it follows the camera as the rig turns.
    h.Set(rifle, "raycastDistance", 20);
    h.Set(rifle, "aimOffset", Gv::Json::array({3, 2, 0}));
    Gv::Camera* cam = h.level()->GetPlayerManager()->GameplayCamera();
    Gv::SceneObject& rig = h.level()->GetPlayerManager()->Object();
    Gv::Vector2 last{1e9f, 1e9f};
    for (float yaw : {0.0f, 4.0f}) {
        rig.SetRotation(Gv::Quaternion::Euler(0, yaw, 0));
        h.Frame();
        const Gv::SceneObject& c = cam->Object();
        // The offset is added in world axes and does not turn with the rig, so a yaw shifts the
        // marker on the screen. For a camera looking along +z the sum is (3, 2, 20), of length
        // about 20.3; scaled back to 20 it gives about (2.95, 1.97, 19.7).
        Gv::Vector3 dir = (c.Forward() * 20 + Gv::Vector3{3, 2, 0}).Normalized();
        Gv::Vector3 s = cam->WorldToScreenPoint(c.Position() + dir * 20);
        // Screen points count from the bottom left and the marker's position from the centre,
        // hence half of 1080 x 1920 is taken off.
        EXPECT_NEAR(h.MarkerAt().x, s.x - 540, 0.5f) << yaw;
        EXPECT_NEAR(h.MarkerAt().y, s.y - 960, 0.5f) << yaw;
        EXPECT_GT(h.MarkerAt().x, 0);  // right of the centre, where the offset points
        EXPECT_NE(h.MarkerAt().x, last.x);
        last = h.MarkerAt();
    }
}

TEST(UIGameplayView, SniperScopeEnlargesItsMarkerAndASwitchStartsTheNewOneAtRest) {
    Hud h;
    h.Tap(GameplayScene::Card(0));  // the rifle: its aiming leaves the marker alone
    auto& input = h.engine().Service<Gv::InputQueue>();
    input.Down({540, 1200});
    h.Seconds(1);
    EXPECT_EQ(h.Marker()->LocalScale(), (Gv::Vector3{1, 1, 1}));
    input.Up({540, 1200});
    h.Seconds(1);

    h.Tap(GameplayScene::Card(2));
    input.Down({540, 1200});
    h.Seconds(0.1f);
    EXPECT_LT(h.engine().GetTime().timeScale, 1);  // the scope slows the game
    h.Seconds(2);
    EXPECT_NEAR(h.Marker()->LocalScale().x, UIGameplayView::ScopeMarkerScale, 1e-4f);

    // Switching while scoped ends the sniper's aim first, then makes a fresh marker.
    h.hud->ClickAk47WeaponCardButtonHandler();
    EXPECT_EQ(h.Marker()->Name(), "AimAk47");
    EXPECT_EQ(h.Marker()->LocalScale(), (Gv::Vector3{1, 1, 1}));
    input.Up({540, 1200});
    h.Seconds(1);
}

// Whether the audio manager's ring plays the scope's hum.
bool Humming() {
    // The sources are reused, so the clip's name alone proves nothing: the source must also be
    // playing and looping.
    for (const auto& source : App::AudioManager()->Sources())
        if (source && source->IsPlaying() && source->loop && source->clip.path == "Sounds/ScopeSlowMotion")
            return true;
    return false;
}

TEST(UIGameplayView, ScopeShowsItsMaskTintAndSoundOnlyWhileUp) {
    Hud h;
    auto* scope = h.hud->Object().GetComponentInChildren<UIScopeOverlay>();
    ASSERT_NE(scope, nullptr);
    auto& input = h.engine().Service<Gv::InputQueue>();
    h.Tap(GameplayScene::Card(1));  // the bazooka aims without a scope
    input.Down({540, 1200});
    h.Seconds(0.5f);
    EXPECT_FALSE(scope->IsShown());
    input.Up({540, 1200});
    h.Seconds(0.5f);

    // Silence beforehand shows that the hum heard below comes from the scope.
    EXPECT_FALSE(Humming());
    h.Tap(GameplayScene::Card(2));
    input.Down({540, 1200});
    h.Frame();
    EXPECT_TRUE(scope->IsShown());
    EXPECT_TRUE(Humming());
    // The mask and hum are there after one frame, but the tint needs time to reach its full
    // strength.
    h.Seconds(2);
    EXPECT_NEAR(scope->Tint()->color.a, 0.3f, 0.01f) << "the full tint at the slowest";
    EXPECT_NEAR(h.MarkerAt().x, 0, 1) << "the marker sits in the reticle at the centre";
    EXPECT_NEAR(h.MarkerAt().y, 0, 1);

    input.Up({540, 1200});
    h.Frame();
    EXPECT_FALSE(scope->IsShown()) << "gone with the scope";
    EXPECT_FALSE(Humming());
    EXPECT_FALSE(scope->Tint()->Object().ActiveInHierarchy());
}

TEST(UIGameplayView, HitMarkerFlashesOnHitsAndLongerAndRedderOnKills) {
    Hud h(2);  // the guarded level: a kill does not end it
    Gv::UI::RectTransform* tick = h.hud->HitMarker();
    ASSERT_NE(tick, nullptr);
    auto* image = tick->Object().GetComponent<Gv::UI::Image>();
    EXPECT_EQ(image->color.a, 0) << "unseen until a hit";
    h.Frame();
    EXPECT_EQ(tick->anchoredPosition, h.MarkerAt());

    Enemy* runner = h.run.t().Spawn("Prefabs/Enemies/Runner", {0, 0, 30})->GetComponent<Enemy>();
    runner->Initialize();
    Damage shot;
    // Must leave the runner alive, so that this flash is a hit's and its colour can serve as the
    // reference below.
    shot.DamageAmount = 30;
    runner->ApplyDirectDamage(shot);
    const Gv::Color hit = image->color;
    EXPECT_EQ(hit.a, 1);
    h.Seconds(0.1f);
    EXPECT_GT(image->color.a, 0);
    h.Seconds(0.2f);
    EXPECT_EQ(image->color.a, 0) << "a short flash";

    shot.DamageAmount = 100;
    runner->ApplyDirectDamage(shot);
    EXPECT_EQ(image->color.a, 1);
    EXPECT_LT(image->color.g, hit.g) << "a kill flashes red";
    h.Frame();
    EXPECT_GT(tick->Object().LocalScale().x, 1) << "and larger";

    Enemy* next = h.run.t().Spawn("Prefabs/Enemies/Runner", {2, 0, 30})->GetComponent<Enemy>();
    next->Initialize();
    shot.DamageAmount = 30;
    // The next hit lands 0.15 s after the kill, while the red flash still shows.
    h.Seconds(0.1f);
    next->ApplyDirectDamage(shot);
    EXPECT_LT(image->color.g, hit.g) << "a hit right after a kill leaves the kill's flash";
    // Now 0.35 s after the kill: a plain hit's flash was already gone after 0.3 s.
    h.Seconds(0.2f);
    EXPECT_GT(image->color.a, 0) << "a kill's flash stays longer than a hit's";
    h.Seconds(0.3f);
    EXPECT_EQ(image->color.a, 0);
    // The second 30 on this runner, 60 in all, must not kill it, or the flash would be red.
    next->ApplyDirectDamage(shot);
    EXPECT_EQ(image->color, hit) << "hits flash again once the kill's flash is gone";
}

}  // namespace
}  // namespace Quillfern::Gravelin::Tests
