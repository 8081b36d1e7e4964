#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "game/flow/App.h"
#include "game/screens/UIGameplayTutorial.h"

namespace Quillfern::Gravelin::Tests {
namespace {

struct Tutorial : ScreensFixture {
    Gv::SceneObject* hud = nullptr;
    Gv::SceneObject* step01 = nullptr;
    Gv::SceneObject* step02 = nullptr;

    Tutorial() { Build(); }
    void Build() {
        hud = run.t().Create("Hud");
        hud->SetActive(false);
        step01 = run.t().Create("Step01", hud);
        step02 = run.t().Create("Step02", hud);
        step01->SetActive(false);
        step02->SetActive(false);
        auto* t = hud->AddComponent<UIGameplayTutorial>();
        t->step01 = step01;
        t->step02 = step02;
    }
    /// Press, move past the drag threshold, release; `check` runs while the drag lasts.
    template <typename F>
    void Drag(F check) {
        Press({540, 900});
        MoveTo({600, 900});
        check();
        Release({600, 900});
    }
};

TEST(UIGameplayTutorial, OneDragWalksBothStepsAndClearsTheFlagInMemoryOnly) {
    Tutorial f;
    ASSERT_TRUE(App::NeedToShowTutorial());  // a new player
    f.hud->SetActive(true);
    EXPECT_TRUE(f.step01->ActiveSelf());
    EXPECT_FALSE(f.step02->ActiveSelf());

    f.Tap();  // a tap is no drag
    EXPECT_TRUE(f.step01->ActiveSelf());

    f.Drag([&] {
        EXPECT_FALSE(f.step01->ActiveSelf());
        EXPECT_TRUE(f.step02->ActiveSelf());
    });
    EXPECT_FALSE(f.step02->ActiveSelf());
    EXPECT_FALSE(App::NeedToShowTutorial());

    // Another drag changes nothing; a new start of the game without a save shows it again.
    f.Drag([&] { EXPECT_FALSE(f.step02->ActiveSelf()); });
    f.run.Restart();
    f.Prepare();
    f.Build();
    f.hud->SetActive(true);
    EXPECT_TRUE(f.step01->ActiveSelf());
}

TEST(UIGameplayTutorial, HidingMidwayKeepsTheStepAndASavedClearedFlagShowsNothing) {
    Tutorial f;
    f.hud->SetActive(true);
    f.Press({540, 900});
    f.MoveTo({600, 900});
    f.hud->SetActive(false);  // e.g. the level fails while the finger is down
    f.Release({600, 900});
    EXPECT_TRUE(f.step02->ActiveSelf());
    EXPECT_TRUE(App::NeedToShowTutorial());
    // Shown again with the flag still set: the first hint comes back beside the second.
    f.hud->SetActive(true);
    EXPECT_TRUE(f.step02->ActiveSelf());
    EXPECT_TRUE(f.step01->ActiveSelf());

    f.Drag([] {});
    EXPECT_FALSE(App::NeedToShowTutorial());
    App::SaveData();
    f.run.Restart();
    f.Prepare();
    f.Build();
    f.hud->SetActive(true);
    f.Drag([&] { EXPECT_FALSE(f.step02->ActiveSelf()); });
    EXPECT_FALSE(f.step01->ActiveSelf());
    EXPECT_FALSE(f.step02->ActiveSelf());
}

}  // namespace
}  // namespace Quillfern::Gravelin::Tests
