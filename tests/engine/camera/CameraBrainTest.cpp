/*
 * Drives a camera brain through quarter-second steps and checks the position, rotation and field
 * of view it gives to the real camera. The fixture spawns one rig and the tests choose the live
 * view by switching the sniper object, changing its priority or setting targets on it. A change of
 * view takes effect in the next step, which starts the blend at weight zero, so a blend of one
 * second needs five steps to finish. Quarter seconds are exact in binary, so the checks land on
 * the blend's midpoint and end.
 */
#include <gtest/gtest.h>

#include "engine/camera/CameraBrain.h"
#include "engine/render/Camera.h"
#include "support/TestEngine.h"

namespace Gv {
namespace {

// A real camera with a brain, a standing view and a scope view above it in priority, switched off.
class Brain : public ::testing::Test {
protected:
    Brain() {
        rig = t.SpawnJson(R"({"name": "Rig", "children": [
            {"name": "Main Camera", "components": [{"type": "Camera"}, {"type": "CameraBrain", "defaultBlendTime": 1}]},
            {"name": "Gameplay", "position": [0, 2, 0], "components": [{"type": "VirtualCamera", "priority": 10, "fieldOfView": 40}]},
            {"name": "Sniper", "active": false, "position": [10, 2, 0], "rotation": [0, 90, 0],
             "components": [{"type": "VirtualCamera", "priority": 20, "fieldOfView": 80}]}]})");
        cam = rig->Find("Main Camera");
        brain = cam->GetComponent<CameraBrain>();
        gameplay = rig->Find("Gameplay");
        sniper = rig->Find("Sniper");
    }
    void ExpectView(Vector3 position, Vector3 euler, float fov) const {
        EXPECT_NEAR(Vector3::Distance(cam->Position(), position), 0, 1e-4f) << cam->Position().x;
        // Comparing the angle between rotations, in degrees, avoids failing on Euler triples that
        // differ but describe the same turn.
        EXPECT_NEAR(Quaternion::Angle(cam->Rotation(), Quaternion::Euler(euler)), 0, 0.05f);
        EXPECT_NEAR(cam->GetComponent<Camera>()->fieldOfView, fov, 1e-3f);
    }
    Tests::TestEngine t;
    SceneObject* rig = nullptr;
    SceneObject* cam = nullptr;
    CameraBrain* brain = nullptr;
    SceneObject* gameplay = nullptr;
    SceneObject* sniper = nullptr;
};

TEST_F(Brain, BlendsToTheHigherPriorityCameraAndBackWithEaseInOut) {
    t.Step(0.25f);
    ExpectView({0, 2, 0}, {0, 0, 0}, 40);  // the first view is cut to
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_EQ(CameraBrain::Main(t.engine()), brain);

    sniper->SetActive(true);
    t.Step(0.25f);  // the blend starts from the view shown
    EXPECT_EQ(brain->ActiveVirtualCamera(), sniper->GetComponent<VirtualCamera>());
    ExpectView({0, 2, 0}, {0, 0, 0}, 40);
    t.Step(0.25f, 2);  // half the blend time: eased weight 0.5
    ExpectView({5, 2, 0}, {0, 45, 0}, 60);
    // Smoothstep gives 3t² - 2t³; at t = 0.75 that is 1.6875 - 0.84375 = 0.84375, or 27/32.
    t.Step(0.25f);  // three quarters: eased weight 27/32
    EXPECT_NEAR(cam->Position().x, 10 * 27.0f / 32, 1e-3f);
    t.Step(0.25f);
    ExpectView({10, 2, 0}, {0, 90, 0}, 80);
    EXPECT_FALSE(brain->IsBlending());

    brain->defaultBlendTime = 0.5f;
    sniper->SetActive(false);
    // The first step starts the blend back and the second adds 0.25 of 0.5 seconds, which is again
    // halfway.
    t.Step(0.25f, 2);
    ExpectView({5, 2, 0}, {0, 45, 0}, 60);
    t.Step(0.25f);
    ExpectView({0, 2, 0}, {0, 0, 0}, 40);
}

TEST_F(Brain, LatestActivatedWinsTiesAndABlendCutShortGoesOnFromWhereItStood) {
    t.Step(0.25f);
    sniper->GetComponent<VirtualCamera>()->priority = 10;
    sniper->SetActive(true);
    t.Step(0.25f, 3);  // halfway to the sniper view
    ExpectView({5, 2, 0}, {0, 45, 0}, 60);

    gameplay->SetActive(false);
    gameplay->SetActive(true);  // switched on last: it wins the tie again
    t.Step(0.25f);
    EXPECT_EQ(brain->ActiveVirtualCamera(), gameplay->GetComponent<VirtualCamera>());
    ExpectView({5, 2, 0}, {0, 45, 0}, 60);  // no jump
    // The new blend runs from the view it interrupted, not from the sniper's: halfway from x 5 to
    // 0 is 2.5, from 45 degrees to 0 is 22.5 and from 60 to 40 is 50.
    t.Step(0.25f, 2);
    ExpectView({2.5f, 2, 0}, {0, 22.5f, 0}, 50);
    t.Step(0.25f, 2);
    ExpectView({0, 2, 0}, {0, 0, 0}, 40);
}

TEST_F(Brain, FollowAndLookAtTargets) {
    SceneObject* target = t.Create("Target");
    target->SetPosition({0, 0, 10});
    auto* vcam = sniper->GetComponent<VirtualCamera>();
    vcam->follow = target;
    vcam->followOffset = {0, 0, -10};
    vcam->lookAt = target;
    // With no blend time each step shows the virtual camera's own result at once.
    brain->defaultBlendTime = 0;
    sniper->SetActive(true);
    // The target at z 10 plus the offset of -10 puts the camera at the origin, and looking at the
    // target replaces the authored 90 degree turn.
    t.Step(0.25f);
    ExpectView({0, 0, 0}, {0, 0, 0}, 80);
    target->SetPosition({10, 0, 10});
    t.Step(0.25f);
    ExpectView({10, 0, 0}, {0, 0, 0}, 80);
    vcam->follow.Reset();
    // From (10, 2, 0) the target lies 2 down and 10 ahead, so the pitch is atan(2 / 10), about
    // 11.31 degrees.
    t.Step(0.25f);
    ExpectView({10, 2, 0}, {11.3099f, 0, 0}, 80);  // its own position, looking down at the target
}

}  // namespace
}  // namespace Gv
