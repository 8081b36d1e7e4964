/*
 * Runs spawners built from JSON scenarios and checks when enemies appear, where they appear and
 * when the spawner counts them as gone. Spawner builds a small level around one scenario, Activate
 * starts the walk and makes its first pass at once, and stepped frames make the later passes.
 * Spawned enemies collect in one list that further activations extend, and AllEnemiesIsDie judges
 * that whole list. The last test follows an enemy through death, the pool and a second spawn.
 */
#include <string>
#include <vector>

#include "BattlefieldFixture.h"
#include "game/enemies/EnemySpawner.h"

namespace Quillfern::Gravelin::Tests {
namespace {

// Steps of an eighth of a second add up exactly, so the spawn frames below are exact.
constexpr float Step = 0.125f;

class EnemySpawnerTest : public Battlefield {
protected:
    // The scenario text is pasted in as raw JSON, so it must be a complete array. Returns null
    // when the scene does not load, which callers have to check before use.
    EnemySpawner* Spawner(const std::string& scenario) {
        Gv::SceneObject* o = t.SpawnJson(R"({"name": "Level", "children": [
            {"name": "Base", "position": [0, 0, 15]},
            {"name": "Spawner", "position": [3, 0, -2], "components": [{"type": "EnemySpawner",
                "destination": "Base", "spawnTransform": "Spawner/Point", "model": "Spawner/Model", "height": 4,
                "spawnScenario": )" + scenario +
                                         R"(}],
             "children": [{"name": "Point", "position": [0.5, 0, 1]}, {"name": "Model"}]}]})");
        return o ? o->Find("Spawner")->GetComponent<EnemySpawner>() : nullptr;
    }
};

// The pass numbers count the step read in pass 0, so pass n has counted (n + 1) * 0.125 s. A delay
// of 2 s is 16 steps and ends in pass 15; the next spawns follow 16 passes apart, at 31 and 47,
// and completion comes one pass after the last. With no delay, spawns still fall one pass apart,
// at 0 and 1.
TEST_F(EnemySpawnerTest, WalksEachScenarioFrameByFrame) {
    const std::string runner = R"({"template": "Prefabs/Enemies/Runner"})";
    const std::string brute = R"({"template": "Prefabs/Enemies/Brute"})";
    struct Case {
        std::string scenario;
        std::vector<int> spawnPasses;  // routine passes (0: the start) that spawn, in order
        std::vector<const char*> kinds;
        int completedPass;
        float total;
    } cases[] = {
        {"[{\"prefab\": " + runner + ", \"delay\": 2, \"count\": 3}]",
         {15, 31, 47},
         {"Runner", "Runner", "Runner"},
         48,
         3},
        {"[{\"prefab\": " + runner + ", \"delay\": 0, \"count\": 2}, {\"prefab\": " + brute +
             ", \"delay\": 1, \"count\": 1}]",
         {0, 1, 9},
         {"Runner", "Runner", "Brute"},
         10,
         3},
        // The pause ends 5 s after the first spawn and the second entry spawns in that same pass.
        {"[{\"prefab\": " + runner +
             ", \"delay\": 1, \"count\": 1}, {\"prefab\": null, \"delay\": 5, \"count\": 0},"
             " {\"prefab\": " +
             brute + ", \"delay\": 2, \"count\": 1}]",
         {7, 47},
         {"Runner", "Brute"},
         48,
         2},
        // A pause shorter than the next delay changes nothing but the one extra step it adds.
        {"[{\"prefab\": " + runner +
             ", \"delay\": 1, \"count\": 1}, {\"prefab\": null, \"delay\": 1, \"count\": 0},"
             " {\"prefab\": " +
             brute + ", \"delay\": 3, \"count\": 1}]",
         {7, 30},
         {"Runner", "Brute"},
         31,
         2},
        {"[]", {}, {}, 0, 0},
    };
    // In the fourth scenario a 3 s delay after pass 7 would end 24 passes later, at 31. The pass
    // that ends the pause counts its step twice, so the brute comes at 30. Pauses have a count of
    // 0 and add nothing to the total.
    Ground();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        EnemySpawner* s = Spawner(c.scenario);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetTotalEnemiesInScenario(), c.total);
        t.Step(Step);  // the routine's first pass reads the last frame's step
        std::vector<int> passes;
        int completed = -1;
        s->Activate();
        // The latest expected completion is pass 48, so 60 passes leave room and still end the
        // loop if a scenario never completes; completed then stays -1 and fails the check.
        for (int pass = 0; pass < 60 && completed < 0; ++pass) {
            if (pass > 0) t.Step(Step);
            while (passes.size() < s->SpawnedEnemies().size()) passes.push_back(pass);
            if (s->IsCompleted()) completed = pass;
        }
        EXPECT_EQ(passes, c.spawnPasses);
        EXPECT_EQ(completed, c.completedPass);
        for (size_t i = 0; i < c.kinds.size() && i < s->SpawnedEnemies().size(); ++i)
            EXPECT_EQ(s->SpawnedEnemies()[i]->Object().Name(), c.kinds[i]);
        // An empty list counts as all dead, so the empty scenario gives true; the others have just
        // spawned living enemies and give false.
        EXPECT_EQ(s->AllEnemiesIsDie(), c.spawnPasses.empty());
    }
}

TEST_F(EnemySpawnerTest, SpawnsAroundItsPointAndCountsArrivedAndDeadAsGone) {
    Ground();
    EnemySpawner* s =
        Spawner(R"([{"prefab": {"template": "Prefabs/Enemies/Runner"}, "delay": 0, "count": 1}])");
    ASSERT_NE(s, nullptr);
    // The spawner's (3, 0, -2) plus its point's local (0.5, 0, 1), with the level at the origin.
    const Gv::Vector3 point{3.5f, 0, -1};
    // Start values beyond the allowed offset of 0.5 on the opposite sides, so the first sample
    // replaces both.
    float minX = 1, maxX = -1;
    for (int i = 0; i < 20; ++i) {
        s->Activate();  // each walk spawns at once, in its first pass
        Gv::Vector3 p = s->SpawnedEnemies().back()->Object().Position();
        EXPECT_LE(std::fabs(p.x - point.x), 0.5f);
        EXPECT_LE(std::fabs(p.z - point.z), 0.5f);
        EXPECT_EQ(p.y, point.y);
        minX = std::min(minX, p.x - point.x), maxX = std::max(maxX, p.x - point.x);
    }
    EXPECT_GT(maxX - minX, 0.5f) << "offsets are spread";
    EXPECT_FALSE(s->AllEnemiesIsDie());

    // The model stands `height` above the spawner; point at its origin.
    s->CalculateSpawnerPosition();
    EXPECT_EQ(s->model->LocalPosition(), Gv::Vector3(0, 4, 0));
    EXPECT_EQ(s->spawnTransform->LocalPosition(), Gv::Vector3(0, 0, 0));

    Damage kill;
    kill.DamageAmount = 1000;
    // Leaves the last of the 20 alive to show that one survivor is enough for false. Adding 1 to
    // i, rather than subtracting from the unsigned size, avoids a wrap-around on an empty list.
    for (size_t i = 0; i + 1 < s->SpawnedEnemies().size(); ++i)
        s->SpawnedEnemies()[i]->ApplyDirectDamage(kill);
    EXPECT_FALSE(s->AllEnemiesIsDie());
    s->SpawnedEnemies().back()->ApplyDirectDamage(kill);
    EXPECT_TRUE(s->AllEnemiesIsDie());
}

TEST_F(EnemySpawnerTest, PooledEnemyComesBackAliveAndRunsToTheNewBase) {
    Ground();
    EnemySpawner* s =
        Spawner(R"([{"prefab": {"template": "Prefabs/Enemies/Runner"}, "delay": 0, "count": 1}])");
    s->Activate();
    Enemy* first = s->SpawnedEnemies()[0].Get();
    const Gv::Color own = first->DefaultColor();
    Damage kill;
    kill.DamageAmount = 1000;
    first->ApplyDirectDamage(kill);
    // A corpse is put away a little over 8 s after death, so 8.5 s is enough for the next Activate
    // to find it in the pool.
    t.RunFor(8.5f, 0.05f);
    ASSERT_FALSE(first->Object().ActiveSelf()) << "back in the pool";

    s->destination->SetPosition({-6, 0, 12});
    s->Activate();
    ASSERT_EQ(s->SpawnedEnemies().size(), 2u);
    Enemy* again = s->SpawnedEnemies()[1].Get();
    EXPECT_EQ(again, first) << "the pool hands back the same instance";
    EXPECT_FALSE(again->IsDie());
    EXPECT_EQ(again->Health(), 100);
    EXPECT_EQ(again->BodyColor(), own);
    EXPECT_FALSE(again->GetComponent<Ragdoll>()->IsRagdollEnable);
    EXPECT_EQ(again->Object().Layer(), Gv::Layers::Destructible);
    EXPECT_EQ(again->Object().Find("Skeleton")->Layer(), Gv::Layers::Destructible);
    EXPECT_FALSE(s->AllEnemiesIsDie()) << "alive again for the list that holds it twice";

    // From about (3.5, -1) to (-6, 12) is roughly 16 units, to be covered in 6 s. This base is a
    // bare object without a collider, so nothing ends the run and the enemy stays there to be
    // measured.
    t.RunFor(6, Dt);
    Gv::Vector3 p = again->Object().Position();
    EXPECT_NEAR(p.x, -6, 0.5f);
    EXPECT_NEAR(p.z, 12, 0.5f);
    EXPECT_NEAR(again->Object().Find("Skeleton/Hips")->LocalPosition().y, 1.0f, 0.1f)
        << "the animator stands it up";
}

}  // namespace
}  // namespace Quillfern::Gravelin::Tests
