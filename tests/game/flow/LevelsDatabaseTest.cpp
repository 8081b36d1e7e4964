// The level catalogue: lookups without wrap-around, ordering, the plain-data form and loading the
// templates, on the shipped catalogue and on small ones of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "engine/core/SceneObject.h"
#include "game/flow/LevelsDatabase.h"
#include "tests/game/flow/GameRun.h"

namespace Gv::Tests {
namespace {

using Quillfern::Gravelin::LevelData;
using Quillfern::Gravelin::LevelsDatabase;

// Exercises the catalogue from two sides: lists built in memory and handed over with SetLevels,
// and entries read through a GameRun's resources, from the shipped assets or from a TempDir. Entry
// makes the in-memory ones with no template and a fixed third argument, so ids and sort keys are
// what tells them apart. Tests with a TempDir write their files before the GameRun is built on its
// path, then look in that run's log for the errors that loading left.
LevelData Entry(int id, int sort, std::string name = {}) {
    return LevelData(id, sort, 77, std::move(name), {});
}

TEST(LevelsDatabase, LookupIsByPlainIndexAndFailsOutsideTheList) {
    LevelsDatabase db;
    // Before SetLevels there is no list at all, and the lookup must still answer with
    // out_of_range, even for index 0.
    EXPECT_THROW(db.GetLevelByIndex(0), std::out_of_range);
    db.SetLevels(std::make_shared<std::vector<LevelData>>(
        std::vector<LevelData>{Entry(1, 0), Entry(2, 0), Entry(3, 0), Entry(4, 0)}));
    EXPECT_EQ(db.Count(), 4);
    EXPECT_EQ(db.GetLevelByIndex(0).Id, 1);
    EXPECT_EQ(db.GetLevelByIndex(3).Id, 4);
    // Index 4 equals Count() and is the first one past the end; -1 must throw too, not wrap round
    // to the entry with Id 4.
    EXPECT_THROW(db.GetLevelByIndex(4), std::out_of_range);
    EXPECT_THROW(db.GetLevelByIndex(-1), std::out_of_range);
}

TEST(LevelsDatabase, SetLevelsKeepsTheCallersListItself) {
    auto list = std::make_shared<std::vector<LevelData>>(std::vector<LevelData>{Entry(1, 0)});
    LevelsDatabase db;
    db.SetLevels(list);
    // Both changes come after SetLevels, so a count of 2 and an Id of 7 can only show if the
    // database shares the vector instead of copying it.
    list->push_back(Entry(2, 0));
    (*list)[0].Id = 7;
    ASSERT_EQ(db.Count(), 2);
    EXPECT_EQ(db.GetLevelByIndex(0).Id, 7);
    EXPECT_EQ(db.GetLevelByIndex(1).Id, 2);
}

TEST(LevelsDatabase, SortAscOrdersBySortKey) {
    struct Case {
        int a, b, expected;
    };
    // The result is exactly -1, 0 or 1, not the difference of the keys: 2 against 5 gives -1, not
    // -3.
    for (const Case& c : {Case{2, 5, -1}, Case{5, 2, 1}, Case{3, 3, 0}})
        EXPECT_EQ(LevelData::SortAsc(Entry(0, c.a), Entry(0, c.b)), c.expected) << c.a << " vs " << c.b;

    std::vector<LevelData> list = {Entry(10, 3), Entry(11, 1), Entry(12, 2)};
    // std::sort needs a strict "less than", so the three-way result is tested with < 0; equal keys
    // give 0 and count as not less.
    std::sort(list.begin(), list.end(),
              [](const LevelData& a, const LevelData& b) { return LevelData::SortAsc(a, b) < 0; });
    EXPECT_EQ(list[0].Sort, 1);
    EXPECT_EQ(list[1].Sort, 2);
    EXPECT_EQ(list[2].Sort, 3);
}

TEST(LevelsDatabase, ShippedCatalogueLoadsEveryLevelTemplate) {
    GameRun run;
    auto db = run.t().resources().Load<LevelsDatabase>("LevelsDatabase");
    ASSERT_TRUE(db);
    // An empty catalogue would let the loop below pass without checking anything.
    ASSERT_GE(db->Count(), 1);
    for (int i = 0; i < db->Count(); ++i) {
        const LevelData& level = db->GetLevelByIndex(i);
        SCOPED_TRACE(level.PrefabName);
        ASSERT_TRUE(level.Prefab);
        EXPECT_EQ(level.Prefab.path, LevelData::PrefabFolder + level.PrefabName);
        EXPECT_EQ(level.Prefab->Root()->Name(), level.PrefabName);
    }
}

TEST(LevelsDatabase, PrefabNameIsAppendedToTheFolderAndTheTemplateNamesTheSerializable) {
    TempDir assets;
    assets.Write("Prefabs/Levels/Forest.json", R"({"name":"ForestRoot","components":[{"type":"Level"}]})");
    assets.Write("Prefabs/Levels/Deep/Cave.json", R"({"name":"Cave","components":[{"type":"Level"}]})");
    // This is the file a join without the slash would find: "Prefabs/Levels" + "Canyon". The
    // Canyon case must fail although it exists.
    assets.Write("Prefabs/LevelsCanyon.json", R"({"name":"Wrong","components":[{"type":"Level"}]})");
    assets.Write("Prefabs/Levels/Meadow.json", R"({"name":"Meadow"})");  // no Level at its root
    GameRun run(assets.path());

    struct Case {
        const char* name;
        const char* root;  // null: no such resource
    };
    for (const Case& c : {Case{"Forest", "ForestRoot"}, Case{"Deep/Cave", "Cave"}, Case{"Canyon", nullptr},
                          Case{"", nullptr}, Case{"Meadow", nullptr}}) {
        SCOPED_TRACE(c.name);
        LevelData level(5, 9, 3, c.name, {});
        level.LoadPrefab();
        if (!c.root) {
            EXPECT_FALSE(level.Prefab);
            continue;
        }
        ASSERT_TRUE(level.Prefab);
        EXPECT_EQ(level.Prefab.path, std::string("Prefabs/Levels/") + c.name);

        // Overwriting the field after the load shows where the plain form takes its name: Forest
        // still yields "ForestRoot", the name of the template's root object.
        level.PrefabName = "stale";
        auto plain = level.GetSerializable();
        EXPECT_EQ(plain.Id, 5);
        EXPECT_EQ(plain.Sort, 9);
        // The 3 given to the constructor does not come through; the plain form has 0 here.
        EXPECT_EQ(plain.SeriesId, 0);
        EXPECT_EQ(plain.PrefabName, c.root);
    }
    EXPECT_TRUE(run.t().log().Contains(LogLevel::Error, "Prefabs/Levels/Canyon"));
    EXPECT_TRUE(
        run.t().log().Contains(LogLevel::Error, "'Meadow': template 'Prefabs/Levels/Meadow' has no Level"));
}

TEST(LevelsDatabase, ACatalogueEntryWhoseTemplateHasNoLevelIsAnErrorNamingTheEntryAndThePath) {
    TempDir assets;
    assets.Write("Prefabs/Levels/Good.json", R"({"name":"Good","components":[{"type":"Level"}]})");
    // A valid template outside the Levels folder, reached because the catalogue gives the full
    // path in "Prefab"; it lacks only the Level component.
    assets.Write("Prefabs/Props/Crate.json", R"({"name":"Crate"})");
    assets.Write("LevelsDatabase.json", R"({"type":"LevelsDatabase","levels":[
        {"Id":1,"Sort":1,"PrefabName":"Good","Prefab":"Prefabs/Levels/Good"},
        {"Id":2,"Sort":2,"PrefabName":"Crate","Prefab":"Prefabs/Props/Crate"}]})");
    GameRun run(assets.path());
    auto db = run.t().resources().Load<LevelsDatabase>("LevelsDatabase");
    ASSERT_TRUE(db);
    // The bad entry keeps its place in the list with an empty Prefab, so the indices of its
    // neighbours do not shift.
    ASSERT_EQ(db->Count(), 2);
    EXPECT_TRUE(db->GetLevelByIndex(0).Prefab);
    EXPECT_FALSE(db->GetLevelByIndex(1).Prefab);
    EXPECT_TRUE(run.t().log().Contains(
        LogLevel::Error,
        "LevelsDatabase: levels[1] 'Crate': template 'Prefabs/Props/Crate' has no Level at its root"));
}

}  // namespace
}  // namespace Gv::Tests
