// The rig's drag mapping: raw pixels onto the yaw and pitch ranges, clamping at the limits, drags
// that continue from the last one, and the authored rest rotation kept as the base.
#include <gtest/gtest.h>

#include <vector>

#include "RigFixture.h"

namespace Quillfern::Gravelin::Tests {
namespace {

// Rotations, not Euler triples, so that wrap-around (355 against -5) does not matter.
bool SameRotation(Gv::Quaternion a, Gv::Quaternion b) {
    return Gv::Quaternion::Angle(a, b) < 0.01f;
}

struct DragCase {
    const char* what;
    std::vector<Gv::Vector2> path;  // drag start, then each movement
    float yaw, pitch;               // expected offsets after the last movement, degrees
};

TEST(PlayerInputHandler, DragMapsFourHundredPixelsOntoHalfARange) {
    const DragCase cases[] = {
        {"right turns right", {{500, 500}, {700, 500}}, 0, 2.5f},
        {"up tilts up", {{500, 500}, {500, 900}}, -5, 0},
        {"down and left", {{500, 500}, {400, 340}}, 2, -1.25f},
        {"far beyond holds the limit", {{500, 500}, {1500, 1900}}, -5, 5},
        {"back inside the span leaves the limit",
         {{500, 500}, {500, 1500}, {500, 1000}, {500, 800}},
         -3.75f,
         0},
    };
    for (const DragCase& c : cases) {
        RigFixture f;
        auto* handler = f.rig->GetComponent<PlayerInputHandler>();
        InputEventArgs e;
        e.ScreenPosition = c.path[0];
        InputManager::OnStartDrag(e);
        for (size_t i = 1; i < c.path.size(); ++i) {
            e.ScreenPosition = c.path[i];
            InputManager::OnDrag(e);
        }
        EXPECT_FLOAT_EQ(handler->LastYaw(), c.yaw) << c.what;
        EXPECT_FLOAT_EQ(handler->LastPitch(), c.pitch) << c.what;
        EXPECT_TRUE(SameRotation(f.rig->LocalRotation(), Gv::Quaternion::Euler(c.yaw, c.pitch, 0))) << c.what;
        InputManager::OnEndDrag(e);
    }
}

TEST(PlayerInputHandler, NextDragContinuesFromTheLastOrientationOverTheRestRotation) {
    RigFixture f;
    auto* handler = f.rig->GetComponent<PlayerInputHandler>();
    // A second rig authored turned, to see the rest rotation kept as the base.
    Gv::SceneObject* turned = f.t.Spawn("Prefabs/Player/PlayerRig", {}, Gv::Quaternion::Euler(10, 30, 0));
    auto* turnedHandler = turned->GetComponent<PlayerInputHandler>();

    InputEventArgs e;
    e.ScreenPosition = {500, 500};
    InputManager::OnStartDrag(e);
    e.ScreenPosition = {620, 420};
    InputManager::OnDrag(e);
    InputManager::OnEndDrag(e);
    const float yaw = handler->LastYaw(), pitch = handler->LastPitch();
    EXPECT_FLOAT_EQ(yaw, 1);
    EXPECT_FLOAT_EQ(pitch, 1.5f);
    EXPECT_TRUE(SameRotation(turned->LocalRotation(), Gv::Quaternion::Euler(10 + yaw, 30 + pitch, 0)));
    EXPECT_FLOAT_EQ(turnedHandler->LastYaw(), yaw);

    // A new drag somewhere else, first movement of zero length: the rig stays where it was.
    e.ScreenPosition = {100, 1500};
    InputManager::OnStartDrag(e);
    InputManager::OnDrag(e);
    EXPECT_FLOAT_EQ(handler->LastYaw(), yaw);
    EXPECT_FLOAT_EQ(handler->LastPitch(), pitch);
    InputManager::OnEndDrag(e);
}

TEST(PlayerInputHandler, LopsidedPitchRangeStartsANewDragShiftedByItsEnds) {
    RigFixture f;
    auto* handler = f.rig->GetComponent<PlayerInputHandler>();
    handler->pitchRange = {-10, 2};
    handler->yawRange = {-3, 7};
    InputEventArgs e;
    e.ScreenPosition = {500, 500};
    InputManager::OnStartDrag(e);
    InputManager::OnDrag(e);
    // lastPitch − (min + max) = 0 − (−8) = 8, clamped to 2; the yaw starts at lastYaw, 0.
    EXPECT_FLOAT_EQ(handler->LastPitch(), 2);
    EXPECT_NEAR(handler->LastYaw(), 0, 1e-5f);
    InputManager::OnEndDrag(e);
}

}  // namespace
}  // namespace Quillfern::Gravelin::Tests
