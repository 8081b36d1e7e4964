/*
 * Plays a small timeline and checks which scene objects it switches on, when it stops and how
 * often it says so. The fixture authors the level as JSON, finds the director and subscribes to
 * its stopped event, counting the calls in a member the tests read. Stepping the engine moves the
 * director's time, its clips switch their target objects, and the camera brain shows whichever
 * virtual camera is then active.
 */
#include <gtest/gtest.h>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/PlayableDirector.h"
#include "support/TestEngine.h"

namespace Gv {
namespace {

// An intro: the intro camera is on for the first second, then the gameplay camera takes over.
class Timeline : public ::testing::Test {
protected:
    Timeline() {
        // The clips of the two cameras meet at 1 second, so the cameras are not on together and
        // the intro's higher priority does not decide the switch. The zero blend time makes the
        // camera's height show the live view without any easing.
        level = t.SpawnJson(R"({"name": "Level", "children": [
            {"name": "Intro", "components": [{"type": "PlayableDirector", "playOnAwake": false, "timeline": {"duration": 2,
                "tracks": [{"target": "IntroCam", "clips": [{"start": 0, "end": 1}]},
                           {"target": "GameplayCam", "clips": [{"start": 1, "end": 2}]},
                           {"target": "Banner", "clips": [{"start": 0.5, "end": 1.5}], "postPlayback": 3}]}}]},
            {"name": "IntroCam", "active": false, "position": [0, 10, 0], "components": [{"type": "VirtualCamera", "priority": 30}]},
            {"name": "GameplayCam", "active": false, "position": [0, 2, 0], "components": [{"type": "VirtualCamera"}]},
            {"name": "Banner", "active": false},
            {"name": "Camera", "components": [{"type": "CameraBrain", "defaultBlendTime": 0}]}]})");
        director = level->Find("Intro")->GetComponent<PlayableDirector>();
        director->OnStopped.Subscribe<&Timeline::Director_OnStopped>(this);
    }
    void Director_OnStopped(PlayableDirector* d) {
        ++stops;
        EXPECT_EQ(d, director);
        // The state has already changed when the handler runs, so a listener may rely on it.
        EXPECT_EQ(d->State(), PlayState::Stopped);
    }
    bool On(const char* name) const { return level->Find(name)->ActiveSelf(); }

    Tests::TestEngine t;
    SceneObject* level = nullptr;
    PlayableDirector* director = nullptr;
    int stops = 0;
};

TEST_F(Timeline, SwitchesObjectsOverItsClipsAndRaisesStoppedOnce) {
    // Without play on awake, stepping alone must neither start the director nor touch its targets.
    t.Step(0.25f, 2);
    EXPECT_EQ(director->State(), PlayState::Stopped);
    EXPECT_FALSE(On("IntroCam"));
    EXPECT_DOUBLE_EQ(director->Duration(), 2);

    director->Play();
    EXPECT_TRUE(On("IntroCam"));  // at once, for time 0
    EXPECT_FALSE(On("GameplayCam"));
    // At 0.5 seconds the banner's clip has just begun: a clip's start time belongs to it.
    t.Step(0.25f, 2);
    EXPECT_TRUE(On("Banner"));
    EXPECT_FLOAT_EQ(level->Find("Camera")->Position().y, 10);

    // A clip's end time does not belong to it, so at exactly 1 second the intro camera is off and
    // the gameplay camera on, with no step in which both or neither are.
    t.Step(0.25f, 2);  // one second in
    EXPECT_FALSE(On("IntroCam"));
    EXPECT_TRUE(On("GameplayCam"));
    EXPECT_FLOAT_EQ(level->Find("Camera")->Position().y, 2);  // the brain follows the switch
    EXPECT_EQ(stops, 0);

    t.Step(0.25f, 4);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(director->State(), PlayState::Stopped);
    EXPECT_TRUE(On("GameplayCam"));  // its clip runs to the end: it stays on
    EXPECT_FALSE(On("Banner"));      // reverted to how it was before playing
    // Two more seconds past the end must not raise the event again.
    t.Step(0.25f, 8);
    EXPECT_EQ(stops, 1);
}

TEST_F(Timeline, StopRaisesTheEventOnlyWhilePlayingAndTimeFollowsTheTimeScale) {
    // Nothing has been played yet, so this call raises no event.
    director->Stop();
    EXPECT_EQ(stops, 0);

    t.engine().GetTime().timeScale = 0.5f;
    director->Play();
    // Four steps of 0.25 at half speed add 4 * 0.25 * 0.5 = 0.5 seconds.
    t.Step(0.25f, 4);  // half a second of game time
    EXPECT_DOUBLE_EQ(director->Time(), 0.5);
    EXPECT_TRUE(On("IntroCam"));
    director->Pause();
    t.Step(0.25f, 4);
    EXPECT_DOUBLE_EQ(director->Time(), 0.5);
    director->Play();  // resumes
    EXPECT_EQ(director->State(), PlayState::Playing);
    // The first call raises the event and rewinds to 0; the second finds the director stopped and
    // raises nothing.
    director->Stop();
    director->Stop();
    EXPECT_EQ(stops, 1);
    EXPECT_DOUBLE_EQ(director->Time(), 0);
}

TEST_F(Timeline, PlayOnAwakeStartsWhenTheObjectIsSwitchedOn) {
    SceneObject* o =
        t.SpawnJson(R"({"name": "Cutscene", "active": false, "components": [{"type": "PlayableDirector",
        "timeline": {"tracks": [{"target": "Prop", "clips": [{"start": 0.5, "end": 1}]}]}}],
        "children": [{"name": "Prop"}]})");
    auto* d = o->GetComponent<PlayableDirector>();
    // An inactive object's director does not start, however long the engine runs.
    t.Step(0.25f, 4);
    EXPECT_EQ(d->State(), PlayState::Stopped);
    o->SetActive(true);
    EXPECT_EQ(d->State(), PlayState::Playing);
    // The prop was spawned active. Playing evaluates time 0 at once, which is before its clip, so
    // it goes off without waiting for a step.
    EXPECT_FALSE(o->Find("Prop")->ActiveSelf());
    t.Step(0.25f, 2);
    EXPECT_TRUE(o->Find("Prop")->ActiveSelf());
    t.Step(0.25f, 2);  // the duration is the latest clip end
    EXPECT_EQ(d->State(), PlayState::Stopped);
}

}  // namespace
}  // namespace Gv
