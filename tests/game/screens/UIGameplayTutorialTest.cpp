#include <gtest/gtest.h>

#include "GameplaySceneFixture.h"
#include "ScreensFixture.h"
#include "engine/ui/Text.h"
#include "game/combat/PlayerManager.h"
#include "game/combat/WeaponManager.h"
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

TEST(UIGameplayTutorial, SecondHintSaysHowTheWeaponInHandFires) {
    const std::string hints = "GameplayCanvas/Root/Gameplay/";
    struct Case {
        int card;  // the weapon card tapped before the drag
        const char* hint;
        const char* text;
    };
    for (Case c :
         {Case{0, "TutorialHoldFire", "KEEP DRAGGING TO FIRE"},
          Case{1, "TutorialRelease", "RELEASE TO SHOOT"}, Case{2, "TutorialRelease", "RELEASE TO SHOOT"}}) {
        SCOPED_TRACE(c.card);
        GameplayScene s(0, true);
        s.Seconds(1);
        s.Tap(GameplayScene::PlayButton);
        s.Seconds(1);
        s.Tap(GameplayScene::Card(c.card));
        ASSERT_TRUE(s.Find(hints + "TutorialDrag")->ActiveSelf());
        auto& input = s.engine().Service<Gv::InputQueue>();
        input.Down({540, 1200});
        s.Frame();
        input.Move({600, 1200});
        s.Frame();
        EXPECT_FALSE(s.Find(hints + "TutorialDrag")->ActiveSelf());
        for (const char* hint : {"TutorialHoldFire", "TutorialRelease"})
            EXPECT_EQ(s.Find(hints + hint)->ActiveSelf(), std::string(hint) == c.hint) << hint;
        EXPECT_EQ(s.Find(hints + c.hint + "/Text")->GetComponent<Gv::UI::TextLabel>()->Text(), c.text);

        // A switch while the hint shows (the rifle's fire goes on) brings the other weapon's hint.
        WeaponManager* weapons = s.level()->GetPlayerManager()->GetWeaponManager();
        weapons->SetActiveWeapon(c.card == 0 ? WeaponName::M40 : WeaponName::Ak47);
        const char* other = std::string(c.hint) == "TutorialRelease" ? "TutorialHoldFire" : "TutorialRelease";
        EXPECT_TRUE(s.Find(hints + other)->ActiveSelf());
        EXPECT_FALSE(s.Find(hints + c.hint)->ActiveSelf());

        input.Up({600, 1200});
        s.Frame();
        EXPECT_FALSE(s.Find(hints + "TutorialHoldFire")->ActiveSelf());
        EXPECT_FALSE(s.Find(hints + "TutorialRelease")->ActiveSelf());
        EXPECT_FALSE(App::NeedToShowTutorial());
    }
}

}  // namespace
}  // namespace Quillfern::Gravelin::Tests
