/*
 * Drives the built gameplay scene frame by frame and checks which canvas is visible as the game
 * moves from menu to play, win, failure and reload. Each test owns a GameplayScene, provokes a
 * change by a button press, a kill or an arrival of damage, lets time pass, then reads the
 * canvases, the labels, the log and the stored record. Waiting matters: buttons are tapped after
 * the screen has had a second to finish appearing. Continuing from a result screen reloads the
 * scene, so pointers taken before that tap must be fetched again through ui().
 */
#include <gtest/gtest.h>

#include "GameplaySceneFixture.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Text.h"
#include "sdk/framework_ui/UIViewTransition.h"
#include "game/screens/UIGameplayView.h"
#include "game/screens/UIMenuViews.h"

namespace Quillfern::Gravelin::Tests {
namespace {

using FrameworkUI::HyperCasual::UILevelCompletedView;

// Neither lookup is checked: the path has to name an existing object that carries a TextLabel, or
// the test crashes instead of failing.
std::string TitleAt(GameplayScene& s, const std::string& path) {
    return s.Find(path)->GetComponent<Gv::UI::TextLabel>()->Text();
}

TEST(UIManager, SceneStartsOnTheMainMenuWithTheCountingLevelTitle) {
    struct Case {
        int index;
        const char* title;
    };
    // The title counts from one while the index counts from zero, so index 9 reads "LEVEL  10".
    // Past the catalogue a level must still be found and no error logged, although the number
    // keeps counting up.
    for (Case c : {Case{0, "LEVEL  1"}, Case{9, "LEVEL  10"}}) {  // 9 is past the three-level catalogue
        GameplayScene s(c.index);
        SCOPED_TRACE(c.title);
        auto* ui = s.ui();
        ASSERT_TRUE(ui);
        EXPECT_EQ(s.run.t().log().Count(Gv::LogLevel::Error), 0u);
        ASSERT_TRUE(ui->GameManager());
        ASSERT_TRUE(ui->GameManager()->GetLevel());
        EXPECT_TRUE(s.Shown(ui->MainMenuCanvas()));
        for (auto* hidden : {ui->GameplayCanvas(), ui->LevelFailedCanvas(), ui->LevelCompletedCanvas(),
                             ui->SettingsCanvas()})
            EXPECT_FALSE(s.Shown(hidden)) << hidden->Object().Name();
        EXPECT_EQ(TitleAt(s, "MainMenuCanvas/Root/MainMenu/Title"), c.title);
    }
}

TEST(UIManager, PlayShowsTheHeadsUpDisplayAtOnceWithoutAnIntroAndAfterItOtherwise) {
    struct Case {
        int index;  // 0: the level without an intro, 1: the one with a one-second intro
        bool hudAtOnce;
    };
    for (Case c : {Case{0, true}, Case{1, false}}) {
        SCOPED_TRACE(c.index);
        GameplayScene s(c.index);
        auto* ui = s.ui();
        s.Seconds(1);  // the menu's show animation
        auto& input = s.engine().Service<Gv::InputQueue>();
        // Down and up go into separate frames, so the press is seen before the release completes
        // the click.
        input.Down(GameplayScene::PlayButton);
        s.Frame();
        input.Up(GameplayScene::PlayButton);
        s.Frame();  // the click: both reactions happen within it
        auto* menu = ui->MainMenuCanvas()->Views()[0].Get();
        EXPECT_EQ(s.Shown(ui->GameplayCanvas()), c.hudAtOnce);
        // A canvas counts as shown while its hide animation plays, so the menu may be either still
        // animating out or already gone.
        EXPECT_TRUE(menu->Transition()->IsActiveHidingAnim() || !s.Shown(ui->MainMenuCanvas()));
        // Long enough to outlast the one-second intro of level 1, after which both cases must look
        // the same.
        s.Seconds(1.2f);
        EXPECT_TRUE(s.Shown(ui->GameplayCanvas()));
        EXPECT_FALSE(s.Shown(ui->MainMenuCanvas()));
    }
}

// The saves in the log: each writes its "Saving progress" line first.
int SavesLogged(const Gv::Log& log) {
    // Counts by message prefix, so rewording that log line would make the count drop to zero
    // without any change in saving.
    int saves = 0;
    for (const Gv::LogEntry& e : log.Entries())
        if (e.message.starts_with("Saving progress")) ++saves;
    return saves;
}

TEST(UIManager, LevelCompletedScreenWaitsOneRealSecondAlsoInSlowMotionAndTheWinIsSavedOnce) {
    // The slow pass separates real from scaled time: after 1.05 real seconds at 0.3 only about
    // 0.32 scaled seconds have gone by, so a delay counted in scaled time would not have ended
    // yet.
    for (float scale : {1.0f, 0.3f}) {
        SCOPED_TRACE(scale);
        GameplayScene s(0, true);
        auto* ui = s.ui();
        s.level()->StartGame();
        s.Frame();
        s.engine().GetTime().timeScale = scale;
        s.Kill();
        EXPECT_FALSE(s.Shown(ui->GameplayCanvas()) &&
                     !ui->GameplayCanvas()->Views()[0]->Transition()->IsActiveHidingAnim());
        // The two waits bracket the one-second delay: 0.95 s is just short of it, and 0.1 s more
        // is just past it.
        s.Seconds(0.95f);
        EXPECT_FALSE(s.Shown(ui->LevelCompletedCanvas()));
        s.Seconds(0.1f);
        ASSERT_TRUE(s.Shown(ui->LevelCompletedCanvas()));
        auto* view = ui->LevelCompletedCanvas()->Object().GetComponentInChildren<UILevelCompletedView>();
        EXPECT_TRUE(view->ConffetiFX()->IsPlaying());
        EXPECT_EQ(view->LevelTitle()->Text(), "LEVEL  1");

        // Back to normal speed before the result screen gets its second to settle and is tapped.
        s.engine().GetTime().timeScale = 1;
        s.Seconds(1);
        // The handle turns false once its object is destroyed, which the raw pointer cannot tell.
        // After the tap, ui must not be used any more.
        Gv::Handle<FrameworkUI::HyperCasual::UIManager> old = ui;
        s.Tap(GameplayScene::ResultButton);
        EXPECT_FALSE(old);  // the scene was reloaded
        EXPECT_EQ(SavesLogged(s.run.t().log()), 1) << "from the win through continue";
        // Winning level 0 moves the index to 1, which the stored record and the menu title "LEVEL
        // 2" must both agree with.
        EXPECT_EQ(App::CurrentLevelIndex(), 1);
        EXPECT_NE(s.run.store().GetString(App::RecordKey, "").find("\"currentLevel\":1"), std::string::npos);
        // The tutorial flag was never cleared (no drag) and is saved as it was.
        EXPECT_NE(s.run.store().GetString(App::RecordKey, "").find("\"needToShowTutorial\":true"),
                  std::string::npos);
        ASSERT_TRUE(s.ui());
        EXPECT_TRUE(s.Shown(s.ui()->MainMenuCanvas()));
        EXPECT_EQ(TitleAt(s, "MainMenuCanvas/Root/MainMenu/Title"), "LEVEL  2");
    }
}

TEST(UIManager, ReloadBeforeTheDelayShowsNoStaleScreen) {
    GameplayScene s;
    s.level()->StartGame();
    s.Frame();
    s.Kill();
    // Leaves the delayed result screen pending when the reload comes. The 1.5 s afterwards run
    // past the moment it was due, so a delay that survived the reload would show up here.
    s.Frame();
    App::ReloadGameScene();
    s.Frame();
    s.Seconds(1.5f);
    EXPECT_FALSE(s.Shown(s.ui()->LevelCompletedCanvas()));
    EXPECT_TRUE(s.Shown(s.ui()->MainMenuCanvas()));
}

TEST(UIManager, BaseBarFollowsTheLevelAndFailureRestartsUnsavedWithTheTutorialAgain) {
    GameplayScene s(2, true);  // the guarded level: arrivals do not complete it
    // The record as it stands before play; after the failure it is compared as a whole string, so
    // any write that changes it is caught.
    const std::string saved = s.run.store().GetString(App::RecordKey, "");
    auto* ui = s.ui();
    s.Seconds(1);
    s.Tap(GameplayScene::PlayButton);
    s.Seconds(1);
    ASSERT_TRUE(s.Shown(ui->GameplayCanvas()));
    EXPECT_TRUE(s.Find("GameplayCanvas/Root/Gameplay/TutorialDrag")->ActiveSelf());

    auto* hud = ui->GameplayCanvas()->Object().GetComponentInChildren<UIGameplayView>();
    // A value that matches none of the steps, so the first step, which deals no damage, proves
    // that the bar is set from the level and not left as it was.
    hud->BaseDamageFill()->fillAmount = 0.3f;  // whatever the scene data gave it
    struct Step {
        float damage;
        float fill;
    };
    // Damage adds up from step to step. The fills imply 300 points of health: 300/300 = 1, then
    // 150/300 = 0.5, then 0, which also fails the level.
    for (Step st : {Step{0, 1}, Step{150, 0.5f}, Step{150, 0}}) {
        s.Arrive(st.damage);
        EXPECT_FLOAT_EQ(hud->BaseDamageFill()->fillAmount, st.fill) << st.damage;
    }
    ASSERT_TRUE(s.level()->IsFailed());
    EXPECT_TRUE(ui->GameplayCanvas()->Views()[0]->Transition()->IsActiveHidingAnim() ||
                !s.Shown(ui->GameplayCanvas()));
    // Unlike the win, failure brings its screen up with no further wait.
    EXPECT_TRUE(s.Shown(ui->LevelFailedCanvas()));
    EXPECT_EQ(TitleAt(s, "LevelFailedCanvas/Root/LevelFailed/Title"), "LEVEL  3");

    s.Seconds(1);
    s.Tap(GameplayScene::ResultButton);
    EXPECT_EQ(s.run.store().GetString(App::RecordKey, ""), saved);
    EXPECT_EQ(App::CurrentLevelIndex(), 2);
    // The restart replaced the scene, so the earlier pointer is refreshed before its canvases are
    // read.
    ui = s.ui();
    ASSERT_TRUE(ui);
    EXPECT_TRUE(s.Shown(ui->MainMenuCanvas()));
    s.Seconds(1);
    s.Tap(GameplayScene::PlayButton);
    EXPECT_TRUE(s.Find("GameplayCanvas/Root/Gameplay/TutorialDrag")->ActiveSelf());  // still due
}

}  // namespace
}  // namespace Quillfern::Gravelin::Tests
