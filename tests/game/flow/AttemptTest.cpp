// One attempt in the gameplay scene on the shipped player rig and UI, as a player meets it: the
// shake of an arrival on the rendered view, victory ending the fire and the turning, and what an
// attempt leaves to the next one (the time scale, a won level).
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/data/SceneLoader.h"
#include "game/combat/PlayerManager.h"
#include "game/combat/WeaponManager.h"
#include "game/screens/GameplaySceneFixture.h"
#include "game/screens/UIMenuViews.h"

namespace Quillfern::Gravelin::Tests {
namespace {

constexpr int Guarded = 2;  // the tiny level whose arrivals do not complete it

Gv::SceneObject& RenderedCamera(GameplayScene& s) {
    return s.level()->GetPlayerManager()->GameplayCamera()->Object();
}

TEST(Attempt, AnArrivalShakesTheRenderedViewForAThirdOfASecond) {
    GameplayScene s(Guarded);
    s.level()->StartGame();
    s.Frame(3);
    Gv::SceneObject& camera = RenderedCamera(s);
    const Gv::Quaternion rest = camera.Rotation();

    s.Arrive(10);
    float most = 0;                // degrees
    for (int i = 0; i < 6; ++i) {  // 0.3 s
        s.Frame();
        most = std::max(most, Gv::Quaternion::Angle(rest, camera.Rotation()));
    }
    EXPECT_GT(most, 0.2f);
    s.Seconds(0.2f);
    EXPECT_LT(Gv::Quaternion::Angle(rest, camera.Rotation()), 0.01f) << "at rest once the shake is over";
}

TEST(Attempt, AfterVictoryDragsFireNothingAndTheRigTurnsBackToRest) {
    GameplayScene s;  // the plain level: the first death completes it
    s.Seconds(1);
    s.Tap(GameplayScene::PlayButton);
    s.Seconds(1);
    PlayerManager* rig = s.level()->GetPlayerManager();
    const Arsenal& ammunition = *s.level()->CurrentArsenal();
    const int loaded = ammunition.AK47Amount();

    auto& input = s.engine().Service<Gv::InputQueue>();
    Gv::Vector2 finger{540, 1000};
    input.Down(finger);
    s.Frame();
    auto drag = [&](float seconds) {
        for (float t = 0; t < seconds; t += GameplayScene::Dt) {
            finger = finger + Gv::Vector2{6, 4};
            input.Move(finger);
            s.Frame();
        }
    };
    drag(0.8f);  // the rifle fires every 0.3 s while the finger drags
    ASSERT_LT(ammunition.AK47Amount(), loaded);
    ASSERT_GT(Gv::Quaternion::Angle(rig->Object().LocalRotation(), Gv::Quaternion::Identity()), 1.0f);

    s.Kill();
    ASSERT_TRUE(s.level()->IsFinished());
    const int atVictory = ammunition.AK47Amount();
    drag(1.0f);
    EXPECT_EQ(ammunition.AK47Amount(), atVictory) << "no shot after the level is won";
    EXPECT_LT(Gv::Quaternion::Angle(rig->Object().LocalRotation(), Gv::Quaternion::Identity()), 0.01f)
        << "the turn back to rest is not fought by the drag";
    input.Up(finger);
    s.Frame();
}

TEST(Attempt, ARestartJustAfterLiftingTheScopeRunsTheNextAttemptAtFullSpeed) {
    GameplayScene s(Guarded);
    s.level()->StartGame();
    s.Frame();
    WeaponManager* weapons = s.level()->GetPlayerManager()->GetWeaponManager();
    weapons->ActivateK40Weapon();
    weapons->StartAiming();
    s.Seconds(1.5f);  // the dip runs on game time, longer in real time
    const float& scale = s.engine().GetTime().timeScale;
    ASSERT_NEAR(scale, 0.3f, 1e-3f);
    weapons->EndAiming();
    s.Frame(2);
    ASSERT_LT(scale, 0.9f) << "the scale is on its way back up";

    App::ReloadGameScene();
    s.Seconds(1);
    EXPECT_FLOAT_EQ(scale, 1);
}

TEST(Attempt, AWonLevelIsKeptWhenTheGameEndsOnTheCompletedScreen) {
    GameplayScene s;
    auto* ui = s.ui();
    s.level()->StartGame();
    s.Frame();
    s.Kill();
    s.Seconds(1.2f);
    ASSERT_TRUE(s.Shown(ui->LevelCompletedCanvas()));
    auto* view = ui->LevelCompletedCanvas()
                     ->Object()
                     .GetComponentInChildren<FrameworkUI::HyperCasual::UILevelCompletedView>();
    EXPECT_EQ(view->LevelTitle()->Text(), "LEVEL  1") << "the title names the level won";

    s.engine().SendApplicationPause(true);  // the game goes to the background and is closed there
    s.run.Restart();
    ASSERT_TRUE(Gv::SceneLoader::Of(s.engine()).LoadScene(App::GameplaySceneName));
    s.Frame(2);
    EXPECT_EQ(App::CurrentLevelIndex(), 1);
    ASSERT_TRUE(s.level());
    EXPECT_EQ(s.level()->Object().Name(), "Intro");
}

}  // namespace
}  // namespace Quillfern::Gravelin::Tests
