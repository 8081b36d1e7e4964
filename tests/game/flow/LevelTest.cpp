/*
 * Plays single levels, and then the game manager, on a test engine and checks which events they
 * raise, in what order, and when a level is won or lost. The level tests build a level from JSON,
 * start it, and either raise the static arrival event by hand or run frames with spawned enemies;
 * a recorder turns the level's events into text to compare. The manager test plays from a small
 * catalogue and a stored record in a temporary folder. The sound player, the manager's events and
 * the host binding are shared by the whole process, so the fixtures set them on construction and
 * take them back on destruction.
 */
#include <gtest/gtest.h>

#include "engine/device/AnalyticsKit.h"
#include "engine/device/DeviceSettings.h"
#include "engine/device/EncryptedPreferenceStore.h"
#include "game/combat/SoundRequests.h"
#include "game/enemies/BattlefieldFixture.h"
#include "game/flow/App.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "sdk/tools/Host.h"

namespace Quillfern::Gravelin {
namespace {

// Records a level's events in order, as text.
struct LevelRecorder {
    std::vector<std::string> events;
    // The level keeps this recorder's address, so the recorder must stay in place while the level
    // can still raise events.
    void Attach(Level& l) {
        l.OnBaseDamage.Subscribe<&LevelRecorder::Damage>(this);
        l.OnStarted.Subscribe<&LevelRecorder::Started>(this);
        l.OnIntroCompleted.Subscribe<&LevelRecorder::Intro>(this);
        l.OnFailed.Subscribe<&LevelRecorder::Failed>(this);
        l.OnCompleted.Subscribe<&LevelRecorder::Completed>(this);
    }
    void Damage(Gv::Sender, const BaseDamageEventArgs& a) {
        // Both numbers are cut to whole ones: a hit of 120 that brings the total to 240 reads
        // "damage 120/240".
        events.push_back("damage " + std::to_string(int(a.Damage)) + "/" +
                         std::to_string(int(a.TotalDamage)));
    }
    void Started(Gv::Sender, const Gv::EventArgs&) { events.push_back("started"); }
    void Intro(Gv::Sender, const Gv::EventArgs&) { events.push_back("intro"); }
    void Failed(Gv::Sender, const Gv::EventArgs&) { events.push_back("failed"); }
    void Completed(Gv::Sender, const Gv::EventArgs&) { events.push_back("completed"); }
};

class LevelRules : public Tests::Battlefield {
protected:
    // The sound player is a plain function without an object, so this static pointer leads it to
    // the current test's list.
    static inline std::vector<std::string>* heard = nullptr;
    static void Hear(std::string_view n) { heard->emplace_back(n); }
    LevelRules() {
        // The pointer is set before the player is installed, so a sound cannot arrive while it is
        // still null.
        heard = &sounds;
        SoundRequests::SetPlayer(&Hear);
    }
    ~LevelRules() override { SoundRequests::SetPlayer(nullptr); }

    // The extra text is spliced in right after the Level's type, so it must begin with a comma;
    // the children go into an array of their own and must not.
    Level* MakeLevel(const std::string& extraComponents = "", const std::string& children = "") {
        Gv::SceneObject* o = t.SpawnJson(R"({"name":"Level","components":[{"type":"Level")" +
                                         extraComponents + R"(}],"children":[)" + children + "]}");
        Level* l = o->GetComponent<Level>();
        // The recorder is attached after initialization, so it holds just what the level raises
        // from then on.
        l->Initialize();
        recorder.Attach(*l);
        return l;
    }
    Enemy* Arriving(float damage) {
        Enemy* e = SpawnEnemy("Runner", {0, 0, 0});
        // The damage is written by field name through the type's field table, which gives a
        // shipped Runner a known value without a template of its own.
        Gv::TypeOf<Enemy>().FindField("damage")->Read(e, Gv::Json(damage), ctx);
        return e;
    }
    Gv::ReadContext ctx{"test", nullptr};
    LevelRecorder recorder;
    std::vector<std::string> sounds;
};

TEST_F(LevelRules, BaseDamageIsClampedAndFailsOnceAt300) {
    Ground();
    // A spawner still waiting for its first spawn keeps the level from completing.
    Level* level =
        MakeLevel(R"(,"spawners":["Spawner"])", R"({"name":"Spawner","components":[{"type":"EnemySpawner",
        "destination":"Spawner","spawnTransform":"Spawner","model":"Spawner",
        "spawnScenario":[{"prefab":{"template":"Prefabs/Enemies/Runner"},"delay":100,"count":1}]}]})");
    level->StartGame();
    // Drops what starting the level raised, so the list below begins with the first hit.
    recorder.events.clear();
    for (int i = 0; i < 4; ++i) {
        Enemy* e = Arriving(120);
        // The arrival is raised directly, so no enemy has to walk to the base.
        Enemy::OnFinished.Invoke(e, Gv::EventArgs{});
    }
    // The total goes 120, 240, then 300 where the plain sum would be 360. The event still reports
    // the full 120 of the hit. The fourth arrival is reported too, but the failure is not raised
    // again.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"damage 120/120", "damage 120/240", "damage 120/300",
                                                         "failed", "damage 120/300"}));
    EXPECT_FLOAT_EQ(level->BaseDamage(), 300);
    EXPECT_TRUE(level->IsFailed());
    EXPECT_FALSE(level->IsFinished());
    EXPECT_EQ(sounds, (std::vector<std::string>(4, "Explosion")));  // every arrival sounds
}

// An inactive intro object means there is nothing to wait for, so the intro counts as completed
// during StartGame, even before the start is announced. With an active one the order turns round:
// started comes at once, intro when the timeline ends.
TEST_F(LevelRules, IntroOffStartsAtOnceAndIntroOnWaitsForTheTimeline) {
    Ground();
    Level* off = MakeLevel(R"(,"introTimeline":"Intro")",
                           R"({"name":"Intro","active":false,"components":[{"type":"PlayableDirector"}]})");
    off->StartGame();
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"intro", "started"}));

    // Assigning empties the list but keeps the recorder's address, so the first level stays
    // attached and both levels now write to the same list.
    recorder = {};
    Level* on =
        MakeLevel(R"(,"introTimeline":"Intro")",
                  R"({"name":"Intro","components":[{"type":"PlayableDirector","timeline":{"duration":1}}]})");
    on->StartGame();
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"started"}));
    // Runs 0.2 s beyond the timeline's one second, which leaves room for the step length.
    t.RunFor(1.2f, 0.1f);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"started", "intro"}));
}

TEST_F(LevelRules, CompletionWaitsForEverySpawnerToFinishAndItsLastEnemyToFall) {
    Ground();
    // Two waves of one Runner each, the first after 0.1 s and the second after another 2 s. The
    // gap gives a moment when no enemy lives although the scenario is not over.
    std::string spawner = R"({"name":"Spawner","position":[0,0,-15],"components":[{"type":"EnemySpawner",
        "destination":"Target","spawnTransform":"Spawner","model":"Spawner",
        "spawnScenario":[{"prefab":{"template":"Prefabs/Enemies/Runner"},"delay":0.1,"count":1},
                         {"prefab":{"template":"Prefabs/Enemies/Runner"},"delay":2,"count":1}]}]},
        {"name":"Target","position":[0,0,15]})";
    Level* level = MakeLevel(R"(,"spawners":["Spawner"])", spawner);
    auto* sp = level->Object().Find("Spawner")->GetComponent<EnemySpawner>();
    level->StartGame();
    t.RunFor(0.5f, 0.05f);
    Gravelin::Damage kill;
    kill.DamageAmount = 1000;
    // Finds the first root object with an enemy that is active and not dying, or null when none is
    // left. Enemies already killed may still be in the scene, so both conditions are needed.
    auto living = [&] {
        for (auto* e : t.scene().RootObjects())
            if (auto* enemy = e->GetComponent<Enemy>(); enemy && !enemy->IsDie() && e->ActiveInHierarchy())
                return enemy;
        return static_cast<Enemy*>(nullptr);
    };
    ASSERT_TRUE(living());
    living()->ApplyDirectDamage(kill);  // the only enemy alive, but the scenario is not over
    // One more step gives the level the chance to complete too early.
    t.Step(0.05f);
    EXPECT_FALSE(level->IsFinished());
    t.RunFor(2.2f, 0.05f);
    // The spawner is completed while its last enemy still stands, so it reports the end of
    // spawning. The level must wait for both.
    ASSERT_TRUE(sp->IsCompleted());
    ASSERT_TRUE(living());
    living()->ApplyDirectDamage(kill);
    // No frame runs between the kill and this check, so the level has to react to the death itself
    // and not on a later update.
    EXPECT_TRUE(level->IsFinished());
    EXPECT_EQ(recorder.events.back(), "completed");
}

TEST_F(LevelRules, AnArrivalRaisedByWhatIsNotAnEnemyIsAnErrorAndChangesNothing) {
    Level* level = MakeLevel();  // no spawners: a real arrival would complete it
    level->StartGame();
    recorder.events.clear();
    // One sender is a real object of another type, the other is null. Each must log one error,
    // which makes the two counted below.
    for (Gv::Sender notAnEnemy : {static_cast<Gv::Sender>(level), static_cast<Gv::Sender>(nullptr)})
        Enemy::OnFinished.Invoke(notAnEnemy, Gv::EventArgs{});
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(level->BaseDamage(), 0);
    EXPECT_FALSE(level->IsFinished());
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(t.log().Count(Gv::LogLevel::Error), 2u);
    EXPECT_TRUE(t.log().Contains(Gv::LogLevel::Error, "not an enemy"));
}

// The game manager over a catalogue of four levels, with a saved index of 9.
class GameManagerRelay : public ::testing::Test {
protected:
    GameManagerRelay() {
        RegisterGameTypes();
        for (int i = 1; i <= 4; ++i)
            dir.Write("Prefabs/Levels/L" + std::to_string(i) + ".json",
                      R"({"name":"L)" + std::to_string(i) + R"(","components":[{"type":"Level"}]})");
        dir.Write("LevelsDatabase.json", R"({"type":"LevelsDatabase","levels":[
            {"Id":1,"Sort":1,"PrefabName":"L1","Prefab":"Prefabs/Levels/L1"},
            {"Id":2,"Sort":2,"PrefabName":"L2","Prefab":"Prefabs/Levels/L2"},
            {"Id":3,"Sort":3,"PrefabName":"L3","Prefab":"Prefabs/Levels/L3"},
            {"Id":4,"Sort":4,"PrefabName":"L4","Prefab":"Prefabs/Levels/L4"}]})");
        // The data folder is set before the record is stored, so the store works inside the
        // temporary folder.
        t.engine().Service<Gv::DeviceSettings>().dataDir = dir.File("data");
        t.engine().Service<Gv::EncryptedPreferenceStore>().SetString(
            "dataStorer", R"({"currentLevel":9,"gems":0,"needToShowTutorial":true})");
        // App finds its engine through the host, so this binding must stand before a test creates
        // the manager.
        Tools::Host::Bind(&t.engine());
        GameManager::OnLevelStarted.Subscribe<&GameManagerRelay::Screen>(this);
        GameManager::OnLevelFailed.Subscribe<&GameManagerRelay::Screen>(this);
    }
    // These events are static and outlive the fixture; a handler left behind would be called on a
    // destroyed object in a later test.
    ~GameManagerRelay() override {
        GameManager::OnLevelStarted.Unsubscribe<&GameManagerRelay::Screen>(this);
        GameManager::OnLevelFailed.Unsubscribe<&GameManagerRelay::Screen>(this);
        Tools::Host::Bind(nullptr);
    }
    // Notes how many analytics events existed when the screen was told, so that the test can later
    // work out which of the two came first.
    void Screen(Gv::Sender sender, const Gv::EventArgs&) {
        senders.push_back(sender);
        analyticsSeen.push_back(t.engine().Service<Gv::AnalyticsKit>().Events().size());
    }
    // The folder must stay declared before the engine: members are built in this order, and the
    // engine needs the folder's path.
    Gv::Tests::TempDir dir;
    Gv::Tests::TestEngine t{dir.path()};
    std::vector<Gv::Sender> senders;
    std::vector<size_t> analyticsSeen;
};

TEST_F(GameManagerRelay, PlaysTheWrappedLevelAndReportsTheCountingLevelNumberAfterTheScreens) {
    auto* gm = t.Create("GameManager")->AddComponent<GameManager>();
    // The level exists after the manager's first frame, so this step must come before GetLevel.
    t.Step();
    ASSERT_TRUE(gm->GetLevel());
    EXPECT_EQ(gm->GetLevel()->Object().Name(), "L2");  // index 9 of 4 levels wraps to the second
    gm->StartGame();
    auto& analytics = t.engine().Service<Gv::AnalyticsKit>().Events();
    ASSERT_FALSE(analytics.empty());
    EXPECT_EQ(analytics.back().status, Gv::ProgressionStatus::Start);
    // Analytics gets the saved index plus one, 9 + 1 = 10, not the wrapped position. A player who
    // goes round the catalogue again is still reported as moving on.
    EXPECT_EQ(analytics.back().progression, (std::vector<std::string>{"10"}));
    ASSERT_EQ(senders.size(), 1u);
    EXPECT_EQ(senders[0], gm);                          // the manager, never the level
    // One event fewer at that moment means that just the start report was added after the screen's
    // handler ran.
    EXPECT_EQ(analyticsSeen[0], analytics.size() - 1);  // the screens heard it before analytics did

    // Leaving mid-level stores the current record.
    App::SetNeedToShowTutorial(false);
    // The setter alone changes the value in memory; the pause is what makes the manager store it.
    t.engine().SendApplicationPause(true);
    EXPECT_NE(t.engine()
                  .Service<Gv::EncryptedPreferenceStore>()
                  .GetString("dataStorer", "")
                  .find("\"needToShowTutorial\":false"),
              std::string::npos);
}

}  // namespace
}  // namespace Quillfern::Gravelin
