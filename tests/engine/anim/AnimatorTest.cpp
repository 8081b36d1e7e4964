/*
 * Steps an engine through short stretches of time and checks which animation state is current and
 * how far a bone has turned. The fixture writes clips and a controller to a temporary folder and
 * spawns a soldier whose Animator uses them; its tests then set parameters or call Play, step, and
 * measure the leg. A parameter takes effect in the next step, while Play and SetEnabled change the
 * state at once. The AnimationData tests work without a scene, on hand-built curves and on faulty
 * files.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "support/TestEngine.h"

namespace Gv {
namespace {

// A soldier with an idle, a run cycle driven by "Speed" and a dance reached only by Play.
class AnimatorTest : public ::testing::Test {
protected:
    // The files must exist before the soldier is spawned, as its Animator names the controller and
    // the controller names the clips.
    AnimatorTest() {
        dir.Write("Animations/Idle.json", R"({"type": "AnimationClip", "length": 1, "loop": true,
            "curves": [{"path": "Hips/Leg", "rotations": [{"time": 0, "value": [0, 0, 0]}]}]})");
        // The leg swings at 160 degrees per second, so 0.125 s in it stands at 20, while the hips
        // have risen from 1 to 1.125.
        dir.Write("Animations/Run.json", R"({"type": "AnimationClip", "length": 0.5, "loop": true,
            "curves": [{"path": "Hips/Leg", "rotations": [{"time": 0, "value": [0, 0, 0]},
                                                          {"time": 0.25, "value": [40, 0, 0]},
                                                          {"time": 0.5, "value": [0, 0, 0]}]},
                       {"path": "Hips", "positions": [{"time": 0, "value": [0, 1, 0]}, {"time": 0.5, "value": [0, 1.5, 0]}]}]})");
        dir.Write("Animations/Dance.json", R"({"type": "AnimationClip", "length": 2, "loop": false,
            "curves": [{"path": "Hips/Leg", "rotations": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [0, 80, 0]}]}]})");
        // An empty from matches whichever state is current. Only that transition has a duration,
        // so Idle and Run swap within one step while the dance fades in over 0.5 s.
        dir.Write("Animations/Soldier.json", R"({"type": "AnimatorController", "defaultState": "Idle",
            "parameters": [{"name": "Speed", "kind": "float"}, {"name": "Dance", "kind": "trigger"}],
            "states": [{"name": "Idle", "clip": "Animations/Idle"}, {"name": "Run", "clip": "Animations/Run"},
                       {"name": "Dancing", "clip": "Animations/Dance"}],
            "transitions": [
                {"from": "Idle", "to": "Run", "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 0.1}]},
                {"from": "Run", "to": "Idle", "conditions": [{"parameter": "Speed", "mode": "less", "threshold": 0.1}]},
                {"from": "", "to": "Dancing", "duration": 0.5, "conditions": [{"parameter": "Dance", "mode": "if"}]}]})");
        t = std::make_unique<Tests::TestEngine>(dir.path());
        soldier = t->SpawnJson(R"({"name": "Soldier",
            "components": [{"type": "Animator", "controller": "Animations/Soldier"}],
            "children": [{"name": "Hips", "children": [{"name": "Leg"}]}]})");
        animator = soldier->GetComponent<Animator>();
        leg = soldier->Find("Hips/Leg");
    }
    // Degrees between the leg's local rotation and the given Euler angles.
    float LegOff(Vector3 euler) const {
        return Quaternion::Angle(leg->LocalRotation(), Quaternion::Euler(euler));
    }

    // Declared before the engine and so destroyed after it, which keeps the folder in place while
    // the engine lives.
    Tests::TempDir dir;
    std::unique_ptr<Tests::TestEngine> t;
    SceneObject* soldier = nullptr;
    Animator* animator = nullptr;
    SceneObject* leg = nullptr;
};

TEST_F(AnimatorTest, SpeedParameterSwitchesBetweenIdleAndTheLoopingRunCycle) {
    ASSERT_NE(animator, nullptr);
    t->Step(0.125f);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");

    animator->SetFloat("Speed", 3);
    t->Step(0.125f);  // the transition fires and the run starts from its first key
    EXPECT_EQ(animator->CurrentStateName(), "Run");
    EXPECT_LT(LegOff({0, 0, 0}), 0.01f);

    t->Step(0.0625f, 2);  // halfway to the 40-degree key
    EXPECT_LT(LegOff({20, 0, 0}), 0.01f);
    EXPECT_NEAR(soldier->Find("Hips")->LocalPosition().y, 1.125f, 1e-4f);

    t->Step(0.125f, 4);  // one whole cycle later the pose repeats
    EXPECT_LT(LegOff({20, 0, 0}), 0.01f);

    // The id reaches the same parameter as the name. Zero is below the 0.1 threshold, so the next
    // step returns to Idle, whose own key puts the leg back at zero.
    const int speed = animator->ParameterId("Speed");
    animator->SetFloat(speed, 0);
    t->Step(0.125f);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_LT(LegOff({0, 0, 0}), 0.01f);
    EXPECT_EQ(t->log().Count(LogLevel::Warning), 0u);
}

TEST_F(AnimatorTest, PlayJumpsToAStateAtOnceAndHoldsANonLoopingClipAtItsEnd) {
    animator->SetFloat("Speed", 5);
    t->Step(0.125f, 3);
    animator->Play("Dancing");
    EXPECT_EQ(animator->CurrentStateName(), "Dancing");
    EXPECT_EQ(animator->StateTime(), 0.0f);

    // Play has already set the time to zero, so both steps count: 1 s of the 2 s turn to 80
    // degrees gives 40.
    t->Step(0.5f, 2);  // no transition leaves the dance, whatever the speed
    EXPECT_EQ(animator->CurrentStateName(), "Dancing");
    EXPECT_LT(LegOff({0, 40, 0}), 0.01f);
    // The time now reaches 4 s, twice the clip's length, where a looping clip would be back at 0
    // degrees.
    t->Step(0.5f, 6);
    EXPECT_LT(LegOff({0, 80, 0}), 0.01f);

    animator->Play("Flying");
    EXPECT_EQ(animator->CurrentStateName(), "Dancing");
    EXPECT_TRUE(t->log().Contains(LogLevel::Warning, "no state named 'Flying'"));
}

TEST_F(AnimatorTest, ATriggerCrossFadesFromAnyStateAndIsUsedUp) {
    t->Step(0.125f);
    animator->SetTrigger("Dance");
    // This step only starts the fade: the dance enters at time zero, yet the current state is
    // already the target.
    t->Step(0.125f);
    EXPECT_EQ(animator->CurrentStateName(), "Dancing");
    EXPECT_TRUE(animator->IsInTransition());
    EXPECT_LT(LegOff({0, 0, 0}), 0.01f);
    t->Step(0.125f, 2);  // halfway through the fade, the dance itself at 10 degrees
    EXPECT_LT(LegOff({0, 5, 0}), 0.01f);
    // The dance's time ran on during the fade, so at 0.5 s it stands at 80 * 0.5 / 2 = 20 degrees.
    t->Step(0.125f, 2);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_LT(LegOff({0, 20, 0}), 0.01f);

    // The transition with the empty from also applies to Idle, so a trigger still set would start
    // the dance again in these steps.
    animator->Play("Idle");
    t->Step(0.125f, 2);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");  // the trigger fired once
}

TEST_F(AnimatorTest, SwitchedOffItFreezesTheObjectsAndSwitchedOnItRestartsTheDefaultState) {
    animator->SetFloat("Speed", 5);
    t->Step(0.125f, 2);
    animator->SetEnabled(false);
    Quaternion frozen = leg->LocalRotation();
    leg->SetLocalRotation(Quaternion::Euler(0, 0, 90));  // a ragdoll taking over the bones
    t->Step(0.125f, 3);
    EXPECT_LT(LegOff({0, 0, 90}), 0.01f);
    EXPECT_GT(Quaternion::Angle(frozen, leg->LocalRotation()), 1.0f);

    // The state is reset before any step runs. Speed is still 5, so the first step already meets
    // the condition for Run.
    animator->SetEnabled(true);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 5);  // parameters are kept
    t->Step(0.125f);
    EXPECT_EQ(animator->CurrentStateName(), "Run");
}

// One hint carried from sample to sample, as an animator keeps it, through the moves a playing clip
// makes: on within a key, over keys, back to the start when it loops, back and far ahead.
TEST(AnimationData, SamplesWithAHintMatchTheKeysAroundTheTime) {
    ClipCurve curve;
    // Two keys share time 1, which makes a jump: just before it the value nears 10, and from it on
    // the value starts at 20.
    curve.positions = {{0, {0, 0, 0}}, {1, {10, 0, 0}}, {1, {20, 0, 0}}, {2, {40, 0, 0}}, {4, {0, 0, 0}}};
    struct Case {
        float time, x;
    };
    // Times outside the keys take the nearest end value, as -1 and 9 do. Between keys the value is
    // linear: 3.5 is three quarters of the way from 40 to 0, which gives 10. The order matters,
    // since going from 9 to 0.25 leaves the hint too far ahead.
    const Case cases[] = {{-1, 0},    {0, 0}, {0.5f, 5}, {0.9f, 9},     {1, 20},    {1.5f, 30},  {3, 20},
                          {3.5f, 10}, {4, 0}, {9, 0},    {0.25f, 2.5f}, {3.75f, 5}, {1.25f, 25}, {0.1f, 1}};
    size_t hint = 0;
    for (const Case& c : cases)
        EXPECT_NEAR(AnimationClip::SamplePosition(curve, c.time, hint).x, c.x, 1e-4f) << "at " << c.time;
}

// A loaded clip works out part of each turn between keys once; the turn is still Slerp's, to the bit:
// a quarter turn, keys on opposite sides of the sphere, keys too close to slerp, a half turn.
TEST(AnimationData, APreparedClipTurnsExactlyAsSlerp) {
    const Quaternion pairs[][2] = {
        {Quaternion::Euler(0, 0, 0), Quaternion::Euler(90, 0, 0)},
        {Quaternion::Euler(10, 20, 30), Quaternion{0.1f, -0.5f, 0.2f, -0.8f}.Normalized()},
        {Quaternion::Euler(30, 0, 0), Quaternion::Euler(30.5f, 0, 0)},
        {Quaternion::Euler(0, 0, 0), Quaternion::Euler(0, 179, 0)},
    };
    int n = 0;
    for (const auto& pair : pairs) {
        ++n;
        AnimationClip clip;
        clip.curves.resize(1);
        clip.curves[0].rotations = {{0, pair[0]}, {1, pair[1]}};
        // A clip built by hand has to be prepared after its keys are in place, because the stored
        // part is worked out from them.
        clip.Prepare();
        size_t hint = 0;
        for (float u : {0.1f, 0.25f, 0.5f, 0.8f, 0.99f}) {
            Quaternion got = AnimationClip::SampleRotation(clip.curves[0], u, hint);
            Quaternion want = Quaternion::Slerp(pair[0], pair[1], u);
            // Compared component by component without a tolerance, as a small angle limit would
            // hide a difference in the last bits.
            EXPECT_TRUE(got.x == want.x && got.y == want.y && got.z == want.z && got.w == want.w)
                << "pair " << n << " at " << u;
        }
    }
}

TEST(AnimationData, BadFilesAreRefusedWithTheFileAndTheEntryNamed) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // Each expected text is the part of the message that points at the fault, such as the index of
    // the entry or the name that was not found.
    const Case cases[] = {
        {R"({"type": "AnimatorController", "states": []})", "states"},
        {R"({"type": "AnimatorController", "states": [{"name": "A"}], "defaultState": "B"})",
         "no state named 'B'"},
        {R"({"type": "AnimatorController", "states": [{"name": "A"}, {"name": "A"}]})", "'A' is used twice"},
        {R"({"type": "AnimatorController", "states": [{"name": "A"}], "transitions": [{"from": "A", "to": "Z"}]})",
         "transitions[0].to"},
        {R"({"type": "AnimatorController", "states": [{"name": "A"}], "transitions": [{"to": "A",
            "conditions": [{"parameter": "Speed"}]}]})",
         "no parameter named 'Speed'"},
        {R"({"type": "AnimatorController", "parameters": [{"name": "On", "kind": "bool"}], "states": [{"name": "A"}],
            "transitions": [{"to": "A", "conditions": [{"parameter": "On", "mode": "greater"}]}]})",
         "does not apply"},
        {R"({"type": "AnimatorController", "parameters": [{"name": "X", "kind": "vector"}], "states": [{"name": "A"}]})",
         "parameters[0].kind"},
        {R"({"type": "AnimatorController", "states": [{"name": "A", "clip": "Animations/Missing"}]})",
         "Missing"},
        {R"({"type": "AnimatorController", "states": [{"name": "A", "clip": "Animations/Backwards"}]})",
         "curves[0].positions[1].time: keys must be in time order"},
        {R"({"type": "AnimatorController", "states": [{"name": "A", "clip": "Animations/Empty"}]})",
         "length"},
    };
    // These two clips are broken themselves, so their faults must come through the loading of the
    // controller that uses them. In Backwards, 0.2 follows 0.5, which puts the fault at key index
    // 1.
    Tests::TempDir dir;
    dir.Write("Animations/Backwards.json", R"({"type": "AnimationClip", "length": 1, "curves": [{"path": "",
        "positions": [{"time": 0.5, "value": [0, 0, 0]}, {"time": 0.2, "value": [0, 0, 0]}]}]})");
    dir.Write("Animations/Empty.json", R"({"type": "AnimationClip", "length": 0})");
    int i = 0;
    for (const Case& c : cases) {
        Tests::TestEngine t(dir.path());
        std::string name = "Animations/Bad" + std::to_string(i++);
        dir.Write(name + ".json", c.json);
        auto controller = t.resources().TryLoad<AnimatorController>(name);
        EXPECT_FALSE(controller) << c.json;
        const std::string error = controller.Error();
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        // The folder name matches whether the message names the controller or the clip it refers
        // to.
        EXPECT_NE(error.find("Animations/"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace Gv
