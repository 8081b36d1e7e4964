/*
 * Checks when routines resume, in which frame and on which side of late updates, and what ends
 * them early. Host supplies most of the routines and logs each mark as text with the frame count,
 * so a test compares a whole timeline at once. Frame counts start at 0 and go up by one per step,
 * so the expected numbers depend on how many steps come before StartRoutine.
 */
#include <gtest/gtest.h>

#include "support/TestEngine.h"

namespace Gv::Tests {
namespace {

// Records, per step of a routine, the frame in which it ran and the phase it ran in.
class Host : public Component {
    GRAVELIN_COMPONENT(Host)
public:
    std::vector<std::string> steps;
    int64_t Frame() { return GetEngine().GetTime().frameCount; }
    void Mark(const std::string& what) { steps.push_back(what + "@" + std::to_string(Frame())); }

    // Kinds 0 to 2 and the default pick the wait; seconds is unused for 0 and 1. A full run leaves
    // four entries, one start and three steps.
    Routine Waits(int kind, float seconds) {
        Mark("start");
        for (int i = 0; i < 3; ++i) {
            switch (kind) {
                case 0:
                    co_await NextFrame{};
                    break;
                case 1:
                    co_await EndOfFrame{};
                    break;
                case 2:
                    co_await WaitForSeconds{seconds};
                    break;
                default:
                    co_await WaitForSecondsRealtime{seconds};
                    break;
            }
            Mark("step");
        }
    }
    Routine Child() {
        Mark("child");
        // At 0.1 s a frame, 0.25 s is passed in the third frame.
        co_await WaitForSeconds{0.25f};
        Mark("child-end");
    }
    Routine Parent() {
        Mark("parent");
        co_await Child();
        Mark("parent-end");
    }

protected:
    void LateUpdate() override { lateFrame = Frame(); }

public:
    // No frame has this number, so a late update that has not run yet can't look as if it had.
    int64_t lateFrame = -1;
};

class Routines : public ::testing::Test {
protected:
    TestEngine t;
    Host* host = t.Create("Host")->AddComponent<Host>();
};

TEST(RoutineBasics, RunsAtOnceUpToItsFirstWait) {
    TestEngine t;
    Host* h = t.Create("H")->AddComponent<Host>();
    h->StartRoutine(h->Waits(0, 0));
    EXPECT_EQ(h->steps, (std::vector<std::string>{"start@0"}));
}

struct WaitCase {
    const char* name;
    int kind;
    float seconds, timeScale, dt;
    std::vector<std::string> expected;  // after 8 frames
};

class RoutineWaits : public ::testing::TestWithParam<WaitCase> {};

TEST_P(RoutineWaits, ResumeInTheExpectedFrames) {
    const WaitCase& c = GetParam();
    TestEngine t;
    t.engine().GetTime().timeScale = c.timeScale;
    Host* h = t.Create("H")->AddComponent<Host>();
    t.Step(c.dt);  // started in frame 1, during no phase: waits count from the next frame
    h->StartRoutine(h->Waits(c.kind, c.seconds));
    // Covers frames 2 to 9. In the Seconds row the waits end in frames 4, 7 and 10, so the third
    // step is not in the list.
    t.Step(c.dt, 8);
    EXPECT_EQ(h->steps, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RoutineWaits,
    ::testing::Values(
        WaitCase{"NextFrame", 0, 0, 1, 0.1f, {"start@1", "step@2", "step@3", "step@4"}},
        WaitCase{"EndOfFrame", 1, 0, 1, 0.1f, {"start@1", "step@2", "step@3", "step@4"}},
        // 0.3 s of game time at 0.1 s steps: three frames each
        WaitCase{"Seconds", 2, 0.3f, 1, 0.1f, {"start@1", "step@4", "step@7"}},
        // at time scale 0.5 a frame of 0.1 s real time is 0.05 s of game time
        WaitCase{"SecondsHalfScale", 2, 0.1f, 0.5f, 0.1f, {"start@1", "step@3", "step@5", "step@7"}},
        // real time ignores the scale
        WaitCase{"RealSecondsHalfScale", 3, 0.2f, 0.5f, 0.1f, {"start@1", "step@3", "step@5", "step@7"}},
        // zero seconds still waits for the next frame
        WaitCase{"ZeroSeconds", 2, 0.0f, 1, 0.1f, {"start@1", "step@2", "step@3", "step@4"}},
        // a stopped clock never reaches a positive wait
        WaitCase{"SecondsScaleZero", 2, 0.1f, 0, 0.1f, {"start@1"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Routines, EndOfFrameResumesAfterLateUpdateOfTheSameFrame) {
    t.Step();
    // The host comes in as a parameter and not as a capture: parameters are copied into the
    // coroutine, while the lambda object is gone before the first resume.
    Routine r = [](Host* h) -> Routine {
        co_await NextFrame{};
        h->Mark("next");  // routine phase, before late updates
        h->Mark(h->lateFrame == h->Frame() ? "late-ran" : "late-pending");
        co_await EndOfFrame{};
        h->Mark(h->lateFrame == h->Frame() ? "late-ran" : "late-pending");
    }(host);
    host->StartRoutine(std::move(r));
    t.Step(0.1f, 2);
    EXPECT_EQ(host->steps, (std::vector<std::string>{"next@2", "late-pending@2", "late-ran@2"}));
}

TEST_F(Routines, EndOfFrameStillSeesWhatThatFrameDestroyedAndTheNextFrameDoesNot) {
    // An end-of-frame system looks too: destruction comes after both kinds of end-of-frame work.
    struct Probe : System {
        Handle<SceneObject> doomed;
        std::vector<bool> seen;
        void Run(Engine&) override { seen.push_back(static_cast<bool>(doomed)); }
    } probe;
    SceneObject* doomed = t.Create("Doomed");
    probe.doomed = doomed;
    t.engine().AddSystem(Phase::EndOfFrame, &probe);
    t.Step();
    Routine r = [](Host* h, Handle<SceneObject> d) -> Routine {
        co_await NextFrame{};
        // The object stays reachable through the handle until the end-of-frame work of frame 2 is
        // done.
        h->GetEngine().Destroy(d.Get());
        co_await EndOfFrame{};
        h->Mark(d ? "alive" : "gone");
        co_await EndOfFrame{};
        h->Mark(d ? "alive" : "gone");
    }(host, doomed);
    host->StartRoutine(std::move(r));
    t.Step(0.1f, 2);
    // The probe lives on this test's stack and the engine outlives it, so it has to be taken out
    // here.
    t.engine().RemoveSystem(Phase::EndOfFrame, &probe);
    EXPECT_EQ(host->steps, (std::vector<std::string>{"alive@2", "gone@3"}));
    EXPECT_EQ(probe.seen, (std::vector<bool>{true, true, false}));
}

TEST_F(Routines, StoppedByHandleDeactivationOrDestructionNeverResume) {
    RoutineHandle a = host->StartRoutine(host->Waits(0, 0));
    EXPECT_TRUE(host->IsRoutineRunning(a));
    host->StopRoutine(a);
    EXPECT_FALSE(host->IsRoutineRunning(a));
    t.Step(0.1f, 3);
    EXPECT_EQ(host->steps, (std::vector<std::string>{"start@0"}));

    host->steps.clear();
    RoutineHandle b = host->StartRoutine(host->Waits(2, 0.5f));
    // Deactivating ends the routine for good: after the object is active again, ten frames, 1 s in
    // all, pass its 0.5 s wait without a step.
    host->Object().SetActive(false);
    EXPECT_FALSE(host->IsRoutineRunning(b));
    host->Object().SetActive(true);
    t.Step(0.1f, 10);
    EXPECT_EQ(host->steps, (std::vector<std::string>{"start@3"}));

    RoutineHandle c = host->StartRoutine(host->Waits(0, 0));
    t.engine().Destroy(&host->Object());
    t.Step();
    // Asks the engine, since the host is gone once the frame has ended.
    EXPECT_FALSE(t.engine().Routines().IsRunning(c));
    EXPECT_EQ(t.engine().Routines().RunningCount(), 0u);
}

TEST_F(Routines, StartingOnAnInactiveObjectIsRefusedWithAWarning) {
    host->Object().SetActive(false);
    // Calling Waits just creates the coroutine; its body waits for StartRoutine, so a refused
    // start leaves no "start" mark.
    RoutineHandle h = host->StartRoutine(host->Waits(0, 0));
    EXPECT_FALSE(h);
    EXPECT_TRUE(host->steps.empty());
    EXPECT_TRUE(t.log().Contains(LogLevel::Warning, "inactive"));
}

TEST_F(Routines, AwaitingAnotherRoutineWaitsForItsEnd) {
    host->StartRoutine(host->Parent());
    t.Step(0.1f, 4);
    EXPECT_EQ(host->steps, (std::vector<std::string>{"parent@0", "child@0", "child-end@3", "parent-end@3"}));
}

TEST_F(Routines, ARoutineMayStopItselfOrStartOthers) {
    RoutineHandle self;
    // Takes the handle's address because the handle exists only after StartRoutine returns; the
    // first wait makes sure it is filled in before it is read.
    Routine r = [](Host* h, RoutineHandle* me) -> Routine {
        co_await NextFrame{};
        h->Mark("before");
        h->StartRoutine(h->Waits(0, 0));
        // The stop doesn't cut the body short: it runs on to the next co_await and is not resumed
        // from there.
        h->StopRoutine(*me);
        co_await NextFrame{};
        h->Mark("never");
    }(host, &self);
    self = host->StartRoutine(std::move(r));
    t.Step(0.1f, 3);
    // The inner routine starts at once in frame 1; its third wait would end in frame 4, one past
    // the last step.
    EXPECT_EQ(host->steps, (std::vector<std::string>{"before@1", "start@1", "step@2", "step@3"}));
}

}  // namespace
}  // namespace Gv::Tests
