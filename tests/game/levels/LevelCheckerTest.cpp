// The level checker: the shipped catalogue passes, and a copy of a shipped level broken one way at a
// time gives a finding that names the object and the field that is wrong.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "engine/nav/NavMesh.h"
#include "game/GameTypes.h"
#include "game/combat/PlayerInputHandler.h"
#include "game/enemies/BattlefieldLayers.h"
#include "game/enemies/EnemySpawner.h"
#include "game/flow/Level.h"
#include "game/flow/LevelChecker.h"
#include "game/flow/LevelsDatabase.h"
#include "support/TestEngine.h"

namespace Quillfern::Gravelin::Tests {
namespace {

// Tests the checker at two depths: CheckLevelObjects looks at one spawned level and returns its
// findings as data, while CheckLevels goes through the catalogue or a folder, writes a report to a
// stream and returns a count. The broken cases spawn Level01, prove it has no finding, apply one
// Break and check the same copy again. Lines joins the formatted findings, one to a line, for
// failure messages; an empty string means there were none.
std::string Lines(const std::vector<LevelFinding>& findings) {
    std::string all;
    for (const auto& f : findings) all += FormatFinding(f) + "\n";
    return all;
}

TEST(LevelChecker, ShippedCatalogueHasNoFinding) {
    std::ostringstream out;
    EXPECT_EQ(CheckLevels(Gv::DefaultAssetRoot(), "", out), 0) << out.str();
    // The number of levels is left out of the searched text, so the catalogue can grow without
    // touching this test.
    EXPECT_NE(out.str().find("levels checked, 0 findings"), std::string::npos) << out.str();
}

// One way to damage a level. The change is made on the spawned copy in memory, and path and field
// must then match the finding exactly.
struct Break {
    const char* name;
    std::function<void(Level&)> apply;
    const char* path;   // object the finding names ("" for the level's root)
    const char* field;  // field it names
};

class BrokenLevel : public ::testing::TestWithParam<Break> {};

TEST_P(BrokenLevel, IsReportedAtTheObjectAndField) {
    RegisterGameTypes();
    Gv::Tests::TestEngine t;
    ApplyBattlefieldLayers(t.engine());
    Gv::SceneObject* root = t.Spawn("Prefabs/Levels/Level01");
    ASSERT_NE(root, nullptr);
    Level* level = root->GetComponent<Level>();
    ASSERT_NE(level, nullptr);
    // Without this baseline, a finding that Level01 already had could pass for the one the break
    // should cause.
    ASSERT_EQ(Lines(CheckLevelObjects(t.engine(), *root, "Level01.json")), "") << "unbroken";

    GetParam().apply(*level);
    std::vector<LevelFinding> findings = CheckLevelObjects(t.engine(), *root, "Level01.json");
    // Exactly one finding: a single fault must not set off others. Stopping here also keeps
    // findings[0] below from reading an empty vector.
    ASSERT_EQ(findings.size(), 1u) << Lines(findings);
    EXPECT_EQ(findings[0].file, "Level01.json");
    EXPECT_EQ(findings[0].path, GetParam().path) << Lines(findings);
    EXPECT_EQ(findings[0].field, GetParam().field) << Lines(findings);
}

// Needs a non-empty spawner list whose first reference is set. The table below counts on that
// first spawner being the object named SpawnerWest.
EnemySpawner& FirstSpawner(Level& level) {
    return *level.spawners.front().Get();
}

// A default SpawnData has no prefab, so pushing one makes the scenario end in a pause. A cleared
// spawner reference leaves no object to name, so that finding falls on the root, with the list
// index in its field. The names become parts of the test names, where GoogleTest wants them unique
// and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Level01, BrokenLevel,
    ::testing::Values(
        Break{"EmptyScenario", [](Level& l) { FirstSpawner(l).spawnScenario.clear(); }, "SpawnerWest",
              "EnemySpawner.spawnScenario"},
        Break{"LastEntryAPause", [](Level& l) { FirstSpawner(l).spawnScenario.push_back(SpawnData{}); },
              "SpawnerWest", "EnemySpawner.spawnScenario"},
        Break{"SpawnPointOffTheMesh",
              [](Level& l) {
                  // Moves the gate itself and leaves the reference set, so only its position is at
                  // fault.
                  FirstSpawner(l).spawnTransform->SetPosition({0, -50, 400});
              },
              "SpawnerWest", "EnemySpawner.spawnTransform"},
        Break{"NoSpawnerReference", [](Level& l) { l.spawners.front() = {}; }, "", "Level.spawners[0]"},
        Break{"AmmunitionShort",
              [](Level& l) {
                  // One amount stays above zero, so this is a shortage and not an empty arsenal;
                  // the finding names the arsenal as a whole.
                  l.startingArsenal.ak47Amount = 1;
                  l.startingArsenal.bazookaAmount = 0;
                  l.startingArsenal.m40Amount = 0;
              },
              "", "Level.startingArsenal"},
        Break{"NoSniperCamera", [](Level& l) { l.vCamsManager = {}; }, "", "Level.vCamsManager"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LevelChecker, AimThatCannotTiltToTheGatesIsReported) {
    RegisterGameTypes();
    Gv::Tests::TestEngine t;
    ApplyBattlefieldLayers(t.engine());
    Gv::SceneObject* root = t.Spawn("Prefabs/Levels/Level01");
    ASSERT_NE(root, nullptr);
    auto* handler =
        root->GetComponent<Level>()->GetPlayerManager()->Object().GetComponent<PlayerInputHandler>();
    ASSERT_NE(handler, nullptr);
    // With both ranges at {0, 0} the rig cannot turn from its rest direction. Findings are
    // searched by text here, since both gates are out of reach and each must be reported under its
    // own spawner.
    handler->yawRange = {0, 0};
    handler->pitchRange = {0, 0};
    std::string lines = Lines(CheckLevelObjects(t.engine(), *root, "Level01.json"));
    EXPECT_NE(lines.find("SpawnerWest: PlayerInputHandler.pitchRange"), std::string::npos) << lines;
    EXPECT_NE(lines.find("SpawnerEast: PlayerInputHandler.pitchRange"), std::string::npos) << lines;
}

TEST(LevelChecker, FolderOfTemplatesReportsLoadErrorsAndBadFiles) {
    Gv::Tests::TempDir dir;
    std::ifstream in(Gv::DefaultAssetRoot() + "/Prefabs/Levels/Level01.json");
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened reads as empty text without an error, so it has to be caught
    // here.
    ASSERT_FALSE(text.empty());
    std::string missing = text;
    // The length 22 is that of "Prefabs/Enemies/Runner". Each search starts again from the
    // beginning, and the loop ends because the replacement does not contain the searched text.
    for (size_t at; (at = missing.find("Prefabs/Enemies/Runner")) != std::string::npos;)
        missing.replace(at, 22, "Prefabs/Enemies/Nobody");
    dir.Write("A_Good.json", text);
    dir.Write("B_MissingEnemy.json", missing);
    dir.Write("C_Broken.json", "{ not json");

    std::ostringstream out;
    // The asset root stays the shipped one while the levels come from the temporary folder, so the
    // copies' other references still resolve.
    int findings = CheckLevels(Gv::DefaultAssetRoot(), dir.path(), out);
    const std::string report = out.str();
    // A lower bound, because the missing enemy may be reported more than once; the broken file
    // adds at least one more.
    EXPECT_GE(findings, 2) << report;
    EXPECT_EQ(report.find("A_Good.json"), std::string::npos) << report;
    EXPECT_NE(report.find("B_MissingEnemy.json: "), std::string::npos) << report;
    EXPECT_NE(report.find("Prefabs/Enemies/Nobody"), std::string::npos) << report;
    EXPECT_NE(report.find("C_Broken.json: malformed JSON"), std::string::npos) << report;
    // The file that could not be parsed still counts as a checked level.
    EXPECT_NE(report.find("3 levels checked"), std::string::npos) << report;
}

}  // namespace
}  // namespace Quillfern::Gravelin::Tests
