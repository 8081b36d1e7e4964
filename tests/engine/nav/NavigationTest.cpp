#include <gtest/gtest.h>

#include <cmath>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "support/TestEngine.h"

namespace Gv {
namespace {

constexpr float Dt = 1.0f / 60.0f;

// A headless engine with helpers to lay out a level of boxes and put agents on it.
class NavigationTest : public ::testing::Test {
protected:
    Tests::TestEngine t;

    NavMesh& Nav() { return NavMesh::Of(t.engine()); }

    SceneObject* Box(NavArea area, Vector3 position, Vector3 size) {
        SceneObject* o = t.Create(area == NavArea::Walkable ? "Ground" : "Obstacle");
        o->SetPosition(position);
        auto* s = o->AddComponent<NavMeshSource>();
        s->area = area;
        s->size = size;
        return o;
    }
    // A 20 × 20 m floor whose top is at y = 0.
    void Floor() { Box(NavArea::Walkable, {0, -0.1f, 0}, {20, 0.2f, 20}); }

    NavMeshAgent* Agent(Vector3 position) {
        SceneObject* o = t.Create("Agent");
        o->SetPosition(position);
        return o->AddComponent<NavMeshAgent>();
    }
    static float Flat(Vector3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }
    // Horizontal distance from p to a box footprint of half size (hx, hz) centred at the origin.
    static float Clearance(Vector3 p, float hx, float hz) {
        float dx = std::max(std::fabs(p.x) - hx, 0.0f), dz = std::max(std::fabs(p.z) - hz, 0.0f);
        return std::sqrt(dx * dx + dz * dz);
    }
};

TEST_F(NavigationTest, AgentFromTemplateWalksRoundObstacleToItsDestination) {
    // Level and agent come from template data, as the game loads them.
    t.SpawnJson(R"({"name": "Level", "children": [
        {"name": "Ground", "position": [0, -0.1, 0],
         "components": [{"type": "NavMeshSource", "area": 0, "size": [20, 0.2, 20]}]},
        {"name": "Wall", "position": [0, 1, 0], "rotation": [0, 90, 0],
         "components": [{"type": "NavMeshSource", "area": 1, "size": [6, 2, 2]}]}]})");
    SceneObject* walker = t.SpawnJson(R"({"name": "Walker", "position": [-8, 0, 0],
        "components": [{"type": "NavMeshAgent", "speed": 3.5, "acceleration": 8, "radius": 0.4}]})");
    auto* agent = walker->GetComponent<NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    const Vector3 goal{8, 0, 0};
    agent->SetDestination(goal);

    float widestDetour = 0;
    bool facedVelocity = false;
    int frames = 0;
    for (; frames < 60 * 15 && agent->HasPath(); ++frames) {
        t.Step(Dt);
        Vector3 p = walker->Position();
        // Turned a quarter round, the wall spans |x| ≤ 1, |z| ≤ 3. The mesh keeps the agent's centre a radius
        // (0.4 m) from it, less what polygon simplification shaves off at the corners.
        ASSERT_GT(Clearance(p, 1, 3), 0.25f)
            << "in the wall at frame " << frames << ": " << p.x << ", " << p.z;
        EXPECT_NEAR(p.y, 0, 0.25f);
        widestDetour = std::max(widestDetour, std::fabs(p.z));
        Vector3 v = agent->Velocity();
        if (Flat(v) > 2 && Vector3::Dot(walker->Forward(), v * (1 / v.Magnitude())) > 0.95f)
            facedVelocity = true;
        EXPECT_LE(v.Magnitude(), agent->speed + 0.01f);
    }
    EXPECT_FALSE(agent->HasPath()) << "still walking after " << frames << " frames";
    EXPECT_LT(Flat(walker->Position() - goal), 0.3f);
    EXPECT_GT(widestDetour, 3.0f);
    EXPECT_TRUE(facedVelocity);
    // A straight 16 m walk at 3.5 m/s takes 4.6 s; going round takes a little longer.
    EXPECT_GT(frames, static_cast<int>(16 / 3.5f * 60));
}

TEST_F(NavigationTest, RemainingDistanceFollowsThePathRoundTheObstacle) {
    Floor();
    Box(NavArea::Obstacle, {0, 1, 0}, {2, 2, 6});
    NavMeshAgent* agent = Agent({-8, 0, 0});
    agent->SetDestination({8, 0, 0});
    t.Step(Dt, 2);
    float first = agent->RemainingDistance();
    // Round the wall is longer than straight through, and not absurdly so.
    EXPECT_GT(first, 16.5f);
    EXPECT_LT(first, 22.0f);
    t.Step(Dt, 60);
    EXPECT_LT(agent->RemainingDistance(), first - 2.0f);
}

struct UnreachableCase {
    const char* name;
    Vector3 destination;
    float nearest;  // distance from the destination to the closest place an agent can stand
};

class UnreachableDestination : public NavigationTest,
                               public ::testing::WithParamInterface<UnreachableCase> {};

TEST_P(UnreachableDestination, AgentStopsAtTheNearestApproach) {
    const UnreachableCase& c = GetParam();
    Floor();
    // A 4 × 4 m block at x = 5, and a closed pen (inner 4 × 4 m, walls 0.5 m thick) at z = -6.
    Box(NavArea::Obstacle, {5, 1, 0}, {4, 2, 4});
    Box(NavArea::Obstacle, {-5, 1, -6 + 2.25f}, {5, 2, 0.5f});
    Box(NavArea::Obstacle, {-5, 1, -6 - 2.25f}, {5, 2, 0.5f});
    Box(NavArea::Obstacle, {-5 + 2.25f, 1, -6}, {0.5f, 2, 4});
    Box(NavArea::Obstacle, {-5 - 2.25f, 1, -6}, {0.5f, 2, 4});
    NavMeshAgent* agent = Agent({-6, 0, 5});
    agent->SetDestination(c.destination);
    t.RunFor(12, Dt);

    Vector3 p = agent->Object().Position();
    EXPECT_FALSE(agent->HasPath());
    EXPECT_LT(agent->Velocity().Magnitude(), 0.1f);
    EXPECT_NEAR(Flat(p - c.destination), c.nearest, 0.35f) << "ended at " << p.x << ", " << p.z;
}

// The mesh keeps the agent radius (0.4 m) from every edge.
INSTANTIATE_TEST_SUITE_P(Cases, UnreachableDestination,
                         ::testing::Values(UnreachableCase{"InsideObstacle", {5, 0, 0}, 2 + 0.4f},
                                           UnreachableCase{"BeyondTheGround", {15, 0, 5}, 5 + 0.4f},
                                           UnreachableCase{"AboveTheGround", {-6, 30, -2}, 0},
                                           UnreachableCase{"InsideClosedPen", {-5, 0, -6}, 2.5f + 0.4f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavigationTest, DisabledAgentStaysWhereItIs) {
    Floor();
    NavMeshAgent* agent = Agent({-5, 0, 0});
    agent->SetDestination({5, 0, 0});
    agent->SetEnabled(false);
    t.RunFor(2, Dt);
    EXPECT_NEAR(agent->Object().Position().x, -5, 1e-4f);
    EXPECT_EQ(agent->Velocity().Magnitude(), 0);
    EXPECT_EQ(Nav().CrowdAgentCount(), 0);

    // Switched on it goes; switched off mid-walk it stops on the spot.
    agent->SetEnabled(true);
    t.RunFor(1, Dt);
    float x = agent->Object().Position().x;
    EXPECT_GT(x, -3.5f);
    agent->SetEnabled(false);
    t.RunFor(1, Dt);
    EXPECT_FLOAT_EQ(agent->Object().Position().x, x);
    agent->SetEnabled(true);
    t.RunFor(6, Dt);
    EXPECT_LT(Flat(agent->Object().Position() - Vector3{5, 0, 0}), 0.3f);
}

TEST_F(NavigationTest, StoppedAgentKeepsItsDestination) {
    Floor();
    NavMeshAgent* agent = Agent({-5, 0, 0});
    agent->SetDestination({5, 0, 0});
    t.RunFor(1, Dt);
    agent->SetStopped(true);
    t.RunFor(1.5f, Dt);  // time to brake
    float x = agent->Object().Position().x;
    t.RunFor(1, Dt);
    EXPECT_NEAR(agent->Object().Position().x, x, 0.01f);
    EXPECT_TRUE(agent->HasPath());
    agent->SetStopped(false);
    t.RunFor(5, Dt);
    EXPECT_LT(Flat(agent->Object().Position() - Vector3{5, 0, 0}), 0.3f);
}

TEST_F(NavigationTest, EditedSpeedTakesEffectWhileWalking) {
    Floor();
    NavMeshAgent* agent = Agent({-8, 0, 0});
    agent->SetDestination({8, 0, 0});
    t.RunFor(1, Dt);
    EXPECT_NEAR(agent->Velocity().Magnitude(), 3.5f, 0.1f);
    agent->speed = 1;
    t.RunFor(1, Dt);
    EXPECT_NEAR(agent->Velocity().Magnitude(), 1, 0.05f);
}

struct NoGroundCase {
    const char* name;
    bool obstacle;
};

class NoWalkableGround : public NavigationTest, public ::testing::WithParamInterface<NoGroundCase> {};

TEST_P(NoWalkableGround, ReportedOnceAndAgentsStayPut) {
    if (GetParam().obstacle) Box(NavArea::Obstacle, {0, 1, 0}, {2, 2, 2});
    NavMeshAgent* agent = Agent({-5, 0, 0});
    agent->SetDestination({5, 0, 0});
    t.RunFor(1, Dt);
    Agent({3, 0, 3})->SetDestination({0, 0, 0});  // a later arrival does not repeat the report
    t.RunFor(1, Dt);

    EXPECT_EQ(t.log().Count(LogLevel::Error), 1u);
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "no walkable ground"));
    EXPECT_FALSE(Nav().HasMesh());
    EXPECT_EQ(agent->Object().Position().x, -5);
    EXPECT_EQ(agent->Velocity().Magnitude(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, NoWalkableGround,
                         ::testing::Values(NoGroundCase{"NoSources", false},
                                           NoGroundCase{"OnlyObstacles", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavigationTest, ExplicitBuildReportsMissingGroundAndSucceedsOnceGroundExists) {
    Box(NavArea::Obstacle, {0, 1, 0}, {2, 2, 2});
    EXPECT_FALSE(Nav().Build());
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "no walkable ground"));
    Floor();
    EXPECT_TRUE(Nav().IsDirty());
    EXPECT_TRUE(Nav().Build());
    EXPECT_GT(Nav().Stats().polygons, 0);
    Vector3 onMesh;
    // The obstacle's centre is not on the mesh: the nearest point lies past its edge and the radius.
    ASSERT_TRUE(Nav().NearestPoint({0, 0, 0}, onMesh));
    EXPECT_NEAR(Flat(onMesh), 1 + 0.4f, 0.25f);
}

TEST_F(NavigationTest, SourcesAddedLaterRebuildBeforeTheNextUpdate) {
    Floor();
    NavMeshAgent* agent = Agent({-8, 0, 0});
    t.Step(Dt);
    int builds = Nav().Stats().builds;
    ASSERT_TRUE(Nav().HasMesh());

    SceneObject* wall = Box(NavArea::Obstacle, {0, 1, 0}, {2, 2, 6});
    EXPECT_TRUE(Nav().IsDirty());
    agent->SetDestination({8, 0, 0});
    for (int i = 0; i < 60 * 8; ++i) {
        t.Step(Dt);
        Vector3 p = agent->Object().Position();
        ASSERT_GT(Clearance(p, 1, 3), 0.25f) << "walked into the new wall: " << p.x << ", " << p.z;
    }
    EXPECT_EQ(Nav().Stats().builds, builds + 1);
    EXPECT_LT(Flat(agent->Object().Position() - Vector3{8, 0, 0}), 0.3f);

    // Taking the wall away opens the straight way again.
    t.engine().DestroyImmediate(wall);
    agent->SetDestination({-8, 0, 0});
    t.RunFor(2, Dt);
    EXPECT_EQ(Nav().Stats().builds, builds + 2);
    EXPECT_LT(std::fabs(agent->Object().Position().z), 0.2f);
}

TEST_F(NavigationTest, WarpAndOutsideMovesPlaceTheAgentAnew) {
    Floor();
    Box(NavArea::Obstacle, {0, 1, 0}, {2, 2, 2});
    NavMeshAgent* agent = Agent({-5, 0, 0});
    t.Step(Dt);
    ASSERT_TRUE(agent->IsOnNavMesh());

    EXPECT_TRUE(agent->Warp({6, 0, 6}));
    EXPECT_NEAR(Flat(agent->Object().Position() - Vector3{6, 0, 6}), 0, 0.01f);
    EXPECT_FALSE(agent->Warp({40, 0, 40}));  // far off the mesh: the object goes, the agent waits
    EXPECT_FALSE(agent->IsOnNavMesh());
    EXPECT_TRUE(t.log().Contains(LogLevel::Warning, "not on the navigation mesh"));

    // Other code putting the object back on the ground brings the agent back into the crowd.
    agent->Object().SetPosition({-6, 0, -6});
    agent->SetDestination({6, 0, -6});
    t.RunFor(5, Dt);
    EXPECT_TRUE(agent->IsOnNavMesh());
    EXPECT_LT(Flat(agent->Object().Position() - Vector3{6, 0, -6}), 0.3f);
}

TEST_F(NavigationTest, CrowdGrowsPastItsInitialCapacity) {
    NavMeshSettings s;
    s.maxAgents = 2;
    Nav().SetSettings(s);
    Floor();
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 5; ++i) {
        agents.push_back(Agent({-8, 0, -6 + 3.0f * static_cast<float>(i)}));
        agents.back()->SetDestination({8, 0, -6 + 3.0f * static_cast<float>(i)});
    }
    t.RunFor(7, Dt);
    EXPECT_EQ(Nav().CrowdAgentCount(), 5);
    for (auto* a : agents) EXPECT_GT(a->Object().Position().x, 7.0f);
}

}  // namespace
}  // namespace Gv
