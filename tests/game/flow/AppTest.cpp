// The static facade: first start, the stored record to the byte, damaged records, the catalogue's
// wrap-around and the scene reload.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/SceneObject.h"
#include "engine/tween/TweenManager.h"
#include "game/audio/AudioManager.h"
#include "game/flow/App.h"
#include "tests/game/flow/GameRun.h"

namespace Gv::Tests {
namespace {

using Quillfern::Gravelin::App;

TEST(App, FirstStartUsesANewRecordAndStoresNothingUntilSaved) {
    GameRun run;
    // The first getter call brings the record up. The key check after the three reads shows that
    // reading alone does not store the defaults.
    EXPECT_EQ(App::CurrentLevelIndex(), 0);
    EXPECT_EQ(App::Gems(), 0);
    EXPECT_TRUE(App::NeedToShowTutorial());
    EXPECT_FALSE(run.store().HasKey(App::RecordKey));

    // The first use also brought up the catalogue and the audio manager, which survives loads.
    EXPECT_GE(App::Levels().Count(), 1);
    ASSERT_NE(App::AudioManager(), nullptr);
    EXPECT_TRUE(App::AudioManager()->Object().SurvivesSceneLoads());
    // A catalogue or audio template that failed to load would have logged an error, so a quiet log
    // shows both came from the shipped assets.
    EXPECT_EQ(run.t().log().Count(LogLevel::Warning) + run.t().log().Count(LogLevel::Error), 0u);

    App::SaveData();
    // The whole text is compared, so a renamed field, another field order or added spaces fail
    // here before they can affect records already on players' devices.
    EXPECT_EQ(run.store().GetString(App::RecordKey, ""),
              R"({"currentLevel":0,"gems":0,"needToShowTutorial":true})");
}

// Keeps each value in the order heard. Comparing the whole list checks the number of calls too, so
// an event raised twice for one set would fail.
struct Listener {
    std::vector<int> seen;
    void OnValue(int v) { seen.push_back(v); }
};

TEST(App, SettersRaiseTheirEventsAndOnlySaveDataReachesTheDevice) {
    GameRun run;
    Listener levels, gems;
    App::OnChangedCurrentLevel.Subscribe<&Listener::OnValue>(&levels);
    App::OnChangedGems.Subscribe<&Listener::OnValue>(&gems);
    App::SetCurrentLevelIndex(4);
    App::SetGems(12);
    App::SetNeedToShowTutorial(false);
    EXPECT_EQ(levels.seen, std::vector<int>{4});
    EXPECT_EQ(gems.seen, std::vector<int>{12});
    EXPECT_EQ(App::CurrentLevelIndex(), 4);

    run.Restart();  // ended before SaveData: the old values come back
    EXPECT_EQ(App::CurrentLevelIndex(), 0);
    EXPECT_EQ(App::Gems(), 0);
    EXPECT_TRUE(App::NeedToShowTutorial());

    // Gems are left alone here: the stored text must show 0, not the 12 that was set in the run
    // that ended unsaved.
    App::SetCurrentLevelIndex(3);
    App::SetNeedToShowTutorial(false);
    App::SaveData();
    EXPECT_EQ(run.store().GetString(App::RecordKey, ""),
              R"({"currentLevel":3,"gems":0,"needToShowTutorial":false})");

    run.Restart();
    EXPECT_EQ(App::CurrentLevelIndex(), 3);
    EXPECT_EQ(App::Gems(), 0);
    EXPECT_FALSE(App::NeedToShowTutorial());
}

// The text null is valid JSON and counts as having no record: defaults apply, with no warning and
// no copy set aside. Any text in the damaged cases below gets both.
TEST(App, StoredTextNullIsNoRecord) {
    GameRun run;
    run.store().SetString(App::RecordKey, "null");
    EXPECT_EQ(App::CurrentLevelIndex(), 0);
    EXPECT_TRUE(App::NeedToShowTutorial());
    EXPECT_EQ(run.t().log().Count(LogLevel::Warning), 0u);
    EXPECT_FALSE(run.store().HasKey(std::string(App::RecordKey) + App::DamagedSuffix + "1"));
}

TEST(App, DamagedRecordKeepsWhatParsesAndIsKeptAside) {
    // Each case gives the stored text and the values expected from it. Text that does not parse to
    // an object yields all defaults; in an object each field is judged alone.
    struct Case {
        const char* text;
        int level, gems;
        bool tutorial;
    };
    // A quoted "7" gives level 0, yet gems 5 and false beside it are kept. In the next case
    // 9999999999 does not fit an int and 1 is not a boolean, so both fall back while -3 stays. A
    // missing or extra field also counts as damage, even where every value present is usable.
    const Case cases[] = {
        {"not json at all", 0, 0, true},
        {"", 0, 0, true},
        {"[1,2,3]", 0, 0, true},
        {R"({"currentLevel":7,"gems":2)", 0, 0, true},  // cut off
        {R"({"currentLevel":7})", 7, 0, true},
        {R"({"currentLevel":2294e967296,"gems":1,"needToShowTutorial":false})", 0, 0,
         true},  // overflows a double
        {R"({"currentLevel":"7","gems":5,"needToShowTutorial":false})", 0, 5, false},
        {R"({"currentLevel":9999999999,"gems":-3,"needToShowTutorial":1})", 0, -3, true},
        {R"({"currentLevel":2,"gems":1,"needToShowTutorial":false,"extra":true})", 2, 1, false},
    };
    const std::string aside1 = std::string(App::RecordKey) + App::DamagedSuffix + "1";
    const std::string aside2 = std::string(App::RecordKey) + App::DamagedSuffix + "2";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case gets its own run with its own data folder, so a copy set aside by one case
        // cannot show up in the next.
        GameRun run;
        run.store().SetString(App::RecordKey, c.text);
        EXPECT_EQ(App::CurrentLevelIndex(), c.level);
        EXPECT_EQ(App::Gems(), c.gems);
        EXPECT_EQ(App::NeedToShowTutorial(), c.tutorial);
        // Three getters have run by now, yet there is one warning, because the record is read once
        // per run.
        EXPECT_EQ(run.t().log().Count(LogLevel::Warning), 1u);
        EXPECT_TRUE(run.t().log().Contains(LogLevel::Warning, "damaged"));
        // The fallback text tells a missing copy from an empty one, which matters for the case
        // that stores an empty string.
        EXPECT_EQ(run.store().GetString(aside1, "<none>"), c.text);

        // Starting again before a save finds the same text and keeps no second copy.
        run.Restart();
        EXPECT_EQ(App::CurrentLevelIndex(), c.level);
        EXPECT_FALSE(run.store().HasKey(aside2));

        // Saving replaces the damaged text with a well-formed record, so the next start is quiet
        // and gives the same values. The copy set aside outlives the save.
        App::SaveData();
        run.Restart();
        EXPECT_EQ(App::CurrentLevelIndex(), c.level);
        EXPECT_EQ(App::Gems(), c.gems);
        EXPECT_EQ(App::NeedToShowTutorial(), c.tutorial);
        EXPECT_EQ(run.t().log().Count(LogLevel::Warning), 0u);
        EXPECT_EQ(run.store().GetString(aside1, "<none>"), c.text);
    }
}

// The getter calls are there to trigger the load, and the restart between them is needed because a
// record already loaded is not read again. A different damaged text takes the next free number, so
// the first copy is not overwritten.
TEST(App, ASecondDamagedTextIsKeptBesideTheFirst) {
    GameRun run;
    run.store().SetString(App::RecordKey, "first damage");
    (void)App::Gems();
    run.Restart();
    run.store().SetString(App::RecordKey, "second damage");
    (void)App::Gems();
    const std::string key = std::string(App::RecordKey) + App::DamagedSuffix;
    EXPECT_EQ(run.store().GetString(key + "1", ""), "first damage");
    EXPECT_EQ(run.store().GetString(key + "2", ""), "second damage");
}

// A resource folder with a catalogue of `count` entries (named L0, L1...) and an empty audio manager.
struct CatalogueFolder {
    TempDir dir;
    // The prefab is null because the tests that use this folder look at names and counts and do
    // not build a level. A count of 0 writes an empty but valid list.
    explicit CatalogueFolder(int count) {
        std::string levels;
        for (int i = 0; i < count; ++i)
            levels += (i ? "," : "") + std::string(R"({"Id":)") + std::to_string(100 + i) +
                      R"(,"Sort":0,"PrefabName":"L)" + std::to_string(i) + R"(","Prefab":null})";
        dir.Write("LevelsDatabase.json", R"({"type":"LevelsDatabase","levels":[)" + levels + "]}");
        dir.Write("AudioManager.json", R"({"name":"AudioManager","components":[{"type":"AudioManager"}]})");
    }
};

TEST(App, LevelLookupWrapsWhileTheIndexKeepsCounting) {
    struct Case {
        // The last two columns are positions in the catalogue after wrapping. Index 5 of 3 levels
        // gives 2, and the next wraps to 0. Negative indices wrap upwards: -5 of 3 gives 1, where
        // a plain C++ remainder would give -2.
        int count, index, current, next;
    };
    const Case cases[] = {{3, 5, 2, 0},   {5, 7, 2, 3},  {1, 0, 0, 0}, {4, 3, 3, 0},
                          {4, 400, 0, 1}, {4, -1, 3, 0}, {3, -5, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " levels, index " << c.index);
        // The folder is declared before the run, so its files exist when the engine starts and are
        // removed after the engine is gone.
        CatalogueFolder folder(c.count);
        GameRun run(folder.dir.path());
        ASSERT_EQ(App::Levels().Count(), c.count);
        App::SetCurrentLevelIndex(c.index);
        // The index itself is not wrapped: 400 stays 400 while the lookup gives L0.
        EXPECT_EQ(App::CurrentLevelIndex(), c.index);
        EXPECT_EQ(App::CurrentLevelData().PrefabName, "L" + std::to_string(c.current));
        EXPECT_EQ(App::NextLevelData().PrefabName, "L" + std::to_string(c.next));
    }
}

// With no levels there is nothing to wrap to, so both lookups throw instead of taking a remainder
// by zero.
TEST(App, EmptyCatalogueFailsTheLookupsOutOfRange) {
    CatalogueFolder folder(0);
    GameRun run(folder.dir.path());
    EXPECT_THROW(App::CurrentLevelData(), std::out_of_range);
    EXPECT_THROW(App::NextLevelData(), std::out_of_range);
}

TEST(App, MissingCatalogueAndAudioTemplateAreReportedAndLeaveWorkingStandIns) {
    TempDir empty;
    GameRun run(empty.path());
    EXPECT_EQ(App::Levels().Count(), 0);
    ASSERT_NE(App::AudioManager(), nullptr);
    App::AudioManager()->PlayAudioClip("Click");  // nothing to play, nothing breaks
    EXPECT_TRUE(run.t().log().Contains(LogLevel::Error, "LevelsDatabase"));
    EXPECT_TRUE(run.t().log().Contains(LogLevel::Error, "AudioManager"));
}

TEST(App, ReloadGameSceneKillsTweensUncompletedThenReplacesTheScene) {
    GameRun run;
    SceneObject* old = run.t().Create("Old");
    int completed = 0;
    auto& tweens = TweenManager::Of(run.engine());
    tweens.LocalMoveX(old, 10, 1).OnComplete([&completed] { ++completed; });
    tweens.DelayedCall(0.5f, [&completed] { ++completed; });
    // After a quarter second both are still under way: the move lasts 1 s and the delayed call is
    // due at 0.5 s.
    run.t().Step(0.25f);
    float reached = old->LocalPosition().x;
    EXPECT_GT(reached, 0);

    App::ReloadGameScene();
    EXPECT_EQ(tweens.ActiveCount(), 0);
    // The killed move stays where it was and does not jump to its end at 10. The old object is
    // read here, before the next step, because the scene is replaced by then.
    EXPECT_EQ(old->LocalPosition().x, reached);
    run.t().Step(0.25f);
    EXPECT_EQ(run.engine().ActiveScene().Name(), App::GetGameplaySceneName());
    // This goes well past the end of both tweens, so a callback that had survived the reload would
    // have counted by now.
    run.t().Step(1.0f, 2);
    EXPECT_EQ(completed, 0);
    // The audio manager and the record live on.
    ASSERT_NE(App::AudioManager(), nullptr);
    App::SetCurrentLevelIndex(2);
    App::ReloadGameScene();
    run.t().Step();
    EXPECT_EQ(App::CurrentLevelIndex(), 2);
}

}  // namespace
}  // namespace Gv::Tests
