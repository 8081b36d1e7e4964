#include <gtest/gtest.h>

#include "GameplaySceneFixture.h"
#include "engine/render/Camera.h"
#include "engine/kits/Destructible.h"
#include "engine/ui/Text.h"
#include "game/combat/PlayerManager.h"
#include "game/combat/WeaponManager.h"
#include "game/screens/UIMenuViews.h"

namespace Quillfern::Gravelin::Tests {
namespace {

using FrameworkUI::HyperCasual::UILevelResultView;

// A level played through the menu and the heads-up display with real shots.
struct Played : GameplayScene {
    explicit Played(int levelIndex) : GameplayScene(levelIndex) {
        Seconds(1);  // the menu's show animation
        Tap(PlayButton);
        Seconds(1);
    }
    WeaponManager* weapons() { return level()->GetPlayerManager()->GetWeaponManager(); }
    /// A drag on the battlefield, away from the cards, held for `seconds`; it ends where it began,
    /// so the rig aims as before.
    void Drag(float seconds) {
        auto& input = engine().Service<Gv::InputQueue>();
        input.Down({540, 1200});
        Frame();
        input.Move({600, 1200});
        Frame();
        input.Move({540, 1200});
        Seconds(seconds);
        input.Up({540, 1200});
        Frame();
    }
    /// A runner standing with its chest on the aim ray, `distance` ahead of the gameplay camera.
    Enemy* RunnerInSight(float distance, float aside = 0) {
        Gv::Camera* cam = level()->GetPlayerManager()->GameplayCamera();
        Gv::Vector3 chest =
            cam->Object().Position() + cam->Object().Forward() * distance + cam->Object().Right() * aside;
        auto* e =
            run.t().Spawn("Prefabs/Enemies/Runner", chest - Gv::Vector3{0, 1.2f, 0})->GetComponent<Enemy>();
        e->Initialize();
        return e;
    }
    UILevelResultView* Result(FrameworkUI::UIBaseCanvas* screen) {
        return screen->Object().GetComponentInChildren<UILevelResultView>();
    }
    std::vector<std::string> Figures(UILevelResultView* v) {
        return {v->KillsText()->Text(), v->AccuracyText()->Text(), v->BaseLeftText()->Text()};
    }
};

TEST(UILevelResultView, CompletedScreenShowsKillsAccuracyAndBaseLeft) {
    Played p(0);  // no spawners: the first kill completes it
    Enemy* runner = p.RunnerInSight(20);
    p.Tap(GameplayScene::Card(2));
    p.Drag(0.2f);
    p.Seconds(1);
    EXPECT_TRUE(runner->IsDie());
    EXPECT_TRUE(p.level()->IsFinished());
    const LevelStats& s = p.level()->Stats();
    EXPECT_EQ(s.kills, 1);
    EXPECT_EQ(s.Shots(WeaponName::M40), 1);
    EXPECT_EQ(s.Hits(WeaponName::M40), 1);
    p.Seconds(1.2f);
    ASSERT_TRUE(p.Shown(p.ui()->LevelCompletedCanvas()));
    EXPECT_EQ(p.Figures(p.Result(p.ui()->LevelCompletedCanvas())),
              (std::vector<std::string>{"1", "100%", "100%"}));
}

TEST(UILevelResultView, FailedScreenCountsABlastOnAPackAsOneHitAndNothingAfterTheEnd) {
    Played p(2);   // its spawner waits 100 s: arrivals fail it
    p.Drag(1);     // the rifle at nothing: three shots that miss
    p.Seconds(1);  // and fly off
    EXPECT_EQ(p.level()->Stats().Shots(WeaponName::Ak47), 3);
    Enemy* pack[] = {p.RunnerInSight(20, -0.4f), p.RunnerInSight(20, 0.4f)};
    p.Tap(GameplayScene::Card(1));
    p.Drag(0.2f);
    p.Seconds(1);
    const LevelStats& s = p.level()->Stats();
    EXPECT_EQ(s.Shots(WeaponName::Bazooka), 1);
    EXPECT_EQ(s.Hits(WeaponName::Bazooka), 1) << "one rocket, one hit, however many it caught";
    const int killed = int(pack[0]->IsDie()) + int(pack[1]->IsDie());
    EXPECT_EQ(s.kills, killed);
    EXPECT_TRUE(pack[0]->Health() < pack[0]->maxHealth && pack[1]->Health() < pack[1]->maxHealth);

    p.Arrive(150);
    p.Arrive(150);
    ASSERT_TRUE(p.level()->IsFailed());
    Enemy* late = p.RunnerInSight(25);
    Damage blow;
    blow.DamageAmount = 1000;
    late->ApplyDirectDamage(blow);  // after the end: not counted
    EXPECT_EQ(s.kills, killed);
    EXPECT_EQ(s.TotalShots(), 4);
    EXPECT_EQ(s.TotalHits(), 1);
    ASSERT_TRUE(p.Shown(p.ui()->LevelFailedCanvas()));
    EXPECT_EQ(p.Figures(p.Result(p.ui()->LevelFailedCanvas())),
              (std::vector<std::string>{std::to_string(killed), "25%", "0%"}));
}

TEST(UILevelResultView, ARocketThatSetsOffABarrelIsOneHitForTheBazookaWhateverIsInHandWhenItBursts) {
    Played p(2);  // its spawner waits 100 s: nothing else comes
    // The rocket strikes a barrel on the aim ray, one runner beside it; the barrel's blast reaches
    // farther than the rocket's, to two runners behind that only it hurts.
    Gv::Camera* cam = p.level()->GetPlayerManager()->GameplayCamera();
    const Gv::Vector3 onAim = cam->Object().Position() + cam->Object().Forward() * 18;
    auto* barrel = p.run.t().Spawn("Prefabs/Props/ExplosiveBarrel", onAim - Gv::Vector3{0, 0.5f, 0});
    Enemy* runners[] = {p.RunnerInSight(19, 1.5f), p.RunnerInSight(25.5f, -1), p.RunnerInSight(25.5f, 1)};
    p.Tap(GameplayScene::Card(1));
    p.Drag(0.2f);
    p.Tap(GameplayScene::Card(0));  // the rifle in hand while the rocket flies
    ASSERT_EQ(p.weapons()->ActiveWeapon()->Name(), WeaponName::Ak47);
    ASSERT_FALSE(barrel->GetComponent<Gv::Destructible>()->IsDestroyed()) << "burst before the switch";
    p.Seconds(1);
    ASSERT_TRUE(barrel->GetComponent<Gv::Destructible>()->IsDestroyed());
    for (Enemy* e : runners) EXPECT_LT(e->Health(), e->maxHealth) << "not caught";
    const LevelStats& s = p.level()->Stats();
    EXPECT_EQ(s.Shots(WeaponName::Bazooka), 1);
    EXPECT_EQ(s.Hits(WeaponName::Bazooka), 1) << "the barrel's blast is the rocket's hit";
    EXPECT_EQ(s.TotalShots(), 1);
    EXPECT_EQ(s.TotalHits(), 1);
}

}  // namespace
}  // namespace Quillfern::Gravelin::Tests
