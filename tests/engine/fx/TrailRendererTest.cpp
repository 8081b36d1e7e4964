#include <gtest/gtest.h>

#include <vector>

#include "engine/fx/TrailRenderer.h"
#include "engine/render/DrawQueue.h"
#include "support/TestEngine.h"

namespace Gv {
namespace {

class Trail : public ::testing::Test {
protected:
    Trail() {
        o = t.SpawnJson(R"({"name": "Bullet", "components": [{"type": "TrailRenderer", "time": 1,
            "minVertexDistance": 0.5, "startWidth": 0.2, "endWidth": 0, "maxPoints": 6}]})");
        trail = o->GetComponent<TrailRenderer>();
    }
    // Moves the object by `dx` along x before each of `frames` frames of 0.25 s.
    void Fly(float dx, int frames) {
        for (int i = 0; i < frames; ++i) {
            o->Translate({dx, 0, 0});
            t.Step(0.25f);
        }
    }
    Tests::TestEngine t;
    SceneObject* o = nullptr;
    TrailRenderer* trail = nullptr;
};

TEST_F(Trail, KeepsRecentPositionsSpacedByTheMinimumDistance) {
    Fly(1, 3);
    ASSERT_EQ(trail->PositionCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(trail->GetPosition(i).x, float(i + 1));

    Fly(0.2f, 2);  // too close for a new point; the oldest, a second old, goes
    ASSERT_EQ(trail->PositionCount(), 2);
    EXPECT_FLOAT_EQ(trail->GetPosition(0).x, 2);
    Fly(0.2f, 1);  // 0.6 from the newest
    ASSERT_EQ(trail->PositionCount(), 2);
    EXPECT_FLOAT_EQ(trail->GetPosition(0).x, 3);
    EXPECT_NEAR(trail->GetPosition(1).x, 3.6f, 1e-5f);

    Fly(1, 10);  // a point lives one second: four frames' worth
    EXPECT_EQ(trail->PositionCount(), 4);
    EXPECT_NEAR(trail->GetPosition(3).x, o->Position().x, 1e-5f);

    trail->time = 100;
    Fly(1, 10);  // the ring holds six: the oldest make room
    ASSERT_EQ(trail->PositionCount(), 6);
    EXPECT_NEAR(trail->GetPosition(0).x, o->Position().x - 5, 1e-4f);

    trail->time = 1;
    Fly(0, 4);  // standing still, everything ages out but where it stands
    ASSERT_EQ(trail->PositionCount(), 1);
    EXPECT_FLOAT_EQ(trail->GetPosition(0).x, o->Position().x);
}

TEST_F(Trail, ClearStartsAfreshAndTheRibbonGoesToTheDrawQueue) {
    Fly(1, 3);
    trail->Clear();
    EXPECT_EQ(trail->PositionCount(), 0);
    o->SetPosition({50, 0, 0});  // a pooled bullet handed out elsewhere
    auto& queue = t.engine().Service<DrawQueue>();
    queue.Clear();
    t.Step(0.25f);
    ASSERT_EQ(trail->PositionCount(), 1);
    EXPECT_FLOAT_EQ(trail->GetPosition(0).x, 50);
    EXPECT_TRUE(queue.ribbonStarts.empty());  // one point makes no ribbon, nor a streak from the old flight

    Fly(1, 2);
    ASSERT_EQ(queue.ribbonStarts.size(), 2u);
    size_t start = queue.ribbonStarts.back();
    ASSERT_EQ(queue.ribbonPoints.size() - start, 3u);
    EXPECT_FLOAT_EQ(queue.ribbonPoints[start].position.x, 50);
    EXPECT_FLOAT_EQ(queue.ribbonPoints[start].width, 0.2f * 0.5f);  // half a second old
    EXPECT_FLOAT_EQ(queue.ribbonPoints[start + 2].width, 0.2f);     // the newest
}

TEST_F(Trail, RoomForEveryTrailsRibbonIsMadeWhenTheTrailIsMade) {
    std::vector<SceneObject*> flying{o};
    for (int i = 0; i < 7; ++i)
        flying.push_back(t.SpawnJson(R"({"name": "Bullet", "components": [{"type": "TrailRenderer",
            "time": 100, "minVertexDistance": 0.5, "maxPoints": 6}]})"));
    trail->time = 100;
    auto& queue = t.engine().Service<DrawQueue>();
    queue.Clear();
    const size_t pointRoom = queue.ribbonPoints.capacity(), ribbonRoom = queue.ribbonStarts.capacity();
    for (int frame = 0; frame < 10; ++frame) {  // every ring full
        queue.Clear();
        for (SceneObject* b : flying) b->Translate({1, 0, 0});
        t.Step(0.25f);
    }
    ASSERT_EQ(queue.ribbonStarts.size(), flying.size());
    EXPECT_EQ(queue.ribbonPoints.size(), flying.size() * 6);
    EXPECT_EQ(queue.ribbonPoints.capacity(), pointRoom);
    EXPECT_EQ(queue.ribbonStarts.capacity(), ribbonRoom);
}

}  // namespace
}  // namespace Gv
