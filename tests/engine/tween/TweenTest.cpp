/*
 * Runs tweens on a small engine by stepping its clock by fixed amounts, then compares the target's
 * values, the handle states and the callback counts with expected numbers. A tween's progress
 * shows after a step, while Kill(true), KillAll(true) and Restart write their values at once, with
 * no step needed. Callbacks count into locals captured by reference, so those locals have to
 * outlive the tweens' last possible call. Many checks step well past the expected end, so that a
 * callback firing late or twice would show up in the count.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/tween/TweenManager.h"
#include "support/TestEngine.h"

namespace Gv {
namespace {

// GoogleTest builds a new fixture for each test, so time scale, frame count and active tweens do
// not carry over from one test to the next. Members are initialised in declaration order: t has to
// stay first, because tweens and obj are both obtained from it.
class TweenTest : public ::testing::Test {
protected:
    Tests::TestEngine t;
    TweenManager& tweens = TweenManager::Of(t.engine());
    SceneObject* obj = t.Create("Target");
    float X() const { return obj->LocalPosition().x; }
};

TEST_F(TweenTest, MovesFromWhereTheTargetIsWhenItStarts) {
    obj->SetLocalPosition({2, 5, 0});
    Tween tw = tweens.LocalMoveX(obj, 12, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    obj->SetLocalPosition({4, 5, 0});  // moved before the delay is over: the tween starts from here
    t.Step(0.25f, 2);
    EXPECT_FLOAT_EQ(X(), 4);
    // Half of the one-second move from the late start: 4 + (12 - 4) * 0.5 = 8. A start captured at
    // creation would give 2 + (12 - 2) * 0.5 = 7 instead.
    t.Step(0.25f, 2);
    EXPECT_FLOAT_EQ(X(), 8);
    EXPECT_FLOAT_EQ(obj->LocalPosition().y, 5);  // one axis only
    t.Step(0.25f, 2);
    EXPECT_FLOAT_EQ(X(), 12);
    EXPECT_FALSE(tw.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, DefaultCurveIsOutQuad) {
    tweens.LocalMove(obj, {10, 0, 0}, 1.0f);
    t.Step(0.5f);
    // Out-quad at half time is 1 - 0.5 * 0.5 = 0.75, so x is 7.5, where a linear curve would give
    // 5.
    EXPECT_NEAR(X(), 7.5f, 1e-4f);
}

TEST_F(TweenTest, TweenMadeDuringAFrameCountsFromTheNextOne) {
    // A callback runs inside the tween pass; the tween it makes must not also advance in that pass.
    Tween second;
    tweens.DelayedCall(0.1f, [&] { second = tweens.LocalMoveX(obj, 10, 1.0f).SetEase(Ease::Linear); });
    t.Step(0.1f);
    ASSERT_TRUE(second.IsActive());
    EXPECT_FLOAT_EQ(X(), 0);
    t.Step(0.1f);
    EXPECT_NEAR(X(), 1, 1e-5f);
}

TEST_F(TweenTest, GameTimeAndRealTimeUnderSlowMotion) {
    t.engine().GetTime().timeScale = 0.3f;
    int gameFired = 0, realFired = 0;
    int64_t realFrame = 0, gameFrame = 0;
    tweens.DelayedCall(1.0f, [&] {
        ++gameFired;
        gameFrame = t.engine().GetTime().frameCount;
    });
    tweens.DelayedCall(
        1.0f,
        [&] {
            ++realFired;
            realFrame = t.engine().GetTime().frameCount;
        },
        true);
    // SetUpdate(true) puts a tween on real time, as the trailing true does for the delayed call
    // above.
    Tween realMove = tweens.LocalMoveX(obj, 10, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
    t.Step(0.1f, 5);
    EXPECT_NEAR(X(), 5, 1e-4f);
    t.Step(0.1f, 5);
    EXPECT_EQ(realFired, 1);
    EXPECT_EQ(realFrame, 10);
    EXPECT_EQ(gameFired, 0);
    EXPECT_FALSE(realMove.IsActive());
    // Each 0.1 s step adds 0.03 s of game time. After 33 steps that is 0.99 s, still short of the
    // delay, and the 34th brings it to 1.02 s, hence frame 34.
    t.Step(0.1f, 30);
    EXPECT_EQ(gameFired, 1);
    EXPECT_EQ(gameFrame, 34);  // 1 s of game time at 0.3 takes 3.34 s of real time
    EXPECT_EQ(realFired, 1);
}

TEST_F(TweenTest, KillStopsWhereItStandsWithoutTheCallback) {
    int done = 0;
    Tween a = tweens.LocalMoveX(obj, 10, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++done; });
    t.Step(0.5f);
    a.Kill();
    t.Step(1.0f);
    EXPECT_FLOAT_EQ(X(), 5);
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(a.IsActive());

    // With completion: the end value at once and the callback once.
    Tween b = tweens.LocalMoveX(obj, 20, 1.0f).OnComplete([&] { ++done; });
    t.Step(0.2f);
    b.Kill(true);
    EXPECT_FLOAT_EQ(X(), 20);
    EXPECT_EQ(done, 1);
    // The handle is already dead here, so a second completing kill must not run the callback
    // again.
    b.Kill(true);
    t.Step(1.0f);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, StaleHandleNeverReachesTheTweenThatReusesItsRecord) {
    Tween old = tweens.LocalMoveX(obj, 10, 0.1f);
    t.Step(0.2f);
    ASSERT_FALSE(old.IsActive());
    // Runs from 10, where the old tween ended, back to 0. Each order given through the old handle
    // would leave a trace if it landed here: Kill would end it, Pause would hold x at 10, and
    // endless loops would keep it active after its full second.
    Tween fresh = tweens.LocalMoveX(obj, 0, 1.0f).SetEase(Ease::Linear);
    old.Kill();
    old.Pause();
    old.SetLoops(-1);
    EXPECT_TRUE(fresh.IsActive());
    t.Step(0.5f);
    EXPECT_NEAR(X(), 5, 1e-4f);
    t.Step(0.5f);
    EXPECT_FALSE(fresh.IsActive());
}

TEST_F(TweenTest, KillAllEndsEverythingWithoutCallbacks) {
    int callbacks = 0;
    SceneObject* other = t.Create("Other");
    tweens.LocalMoveX(obj, 10, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++callbacks; });
    tweens.LocalScale(other, {3, 3, 3}, 1.0f).SetLoops(-1, LoopType::Yoyo);
    tweens.DelayedCall(
        0.5f, [&] { ++callbacks; }, true);
    Sequence s = tweens.NewSequence();
    s.Insert(0, tweens.LocalMoveY(other, 4, 1.0f));
    s.OnComplete([&] { ++callbacks; });
    Tween kept = tweens.LocalMoveZ(obj, 1, 0.1f).SetAutoKill(false);
    t.Step(0.25f);
    // Five are the move, the scale, the delayed call, the sequence and the kept tween. The move
    // inside the sequence is not counted separately, while the kept one still counts although its
    // 0.1 s are over.
    EXPECT_EQ(tweens.ActiveCount(), 5);

    tweens.KillAll();
    EXPECT_EQ(tweens.ActiveCount(), 0);
    EXPECT_FALSE(s.IsActive());
    EXPECT_FALSE(kept.IsActive());
    Vector3 scale = other->LocalScale();
    // Two more seconds go past the end of every finite tween above, so a survivor would move x
    // beyond 2.5 or raise the count.
    t.Step(0.25f, 8);
    EXPECT_EQ(callbacks, 0);
    EXPECT_NEAR(X(), 2.5f, 1e-4f);
    EXPECT_EQ(other->LocalScale(), scale);
}

TEST_F(TweenTest, KillAllWithCompletionRunsEachCallbackOnce) {
    int callbacks = 0;
    tweens.LocalMoveX(obj, 10, 1.0f).OnComplete([&] { ++callbacks; });
    tweens.DelayedCall(5.0f, [&] { ++callbacks; });
    t.Step(0.1f);
    // Completion does not wait for the delay: the call due at 5 s runs now, at 0.1 s.
    tweens.KillAll(true);
    EXPECT_EQ(callbacks, 2);
    EXPECT_FLOAT_EQ(X(), 10);
}

// One row of the loop table. Keep at a multiple of 0.25, since the test divides it by that step
// length and truncates to a whole number of steps.
struct LoopCase {
    int loops;
    LoopType type;
    float at;        // seconds after the start (1 s rounds, 0 -> 10, linear)
    float expected;  // x at that moment
    bool active;
};

TEST_F(TweenTest, Loops) {
    // Yoyo runs odd-numbered rounds, counted from 0, backwards. At 1.25 s the second round is a
    // quarter done, so x is 10 - 2.5 = 7.5. Two rounds therefore finish at 0 and three at 10.
    const LoopCase cases[] = {
        {3, LoopType::Restart, 1.25f, 2.5f, true}, {3, LoopType::Restart, 3.5f, 10, false},
        {2, LoopType::Yoyo, 1.25f, 7.5f, true},    {2, LoopType::Yoyo, 2.5f, 0, false},
        {3, LoopType::Yoyo, 3.0f, 10, false},      {-1, LoopType::Restart, 40.5f, 5, true},
        {-1, LoopType::Yoyo, 41.25f, 7.5f, true},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.loops << " loops, " << (c.type == LoopType::Yoyo ? "yoyo" : "restart") << ", at "
                     << c.at);
        obj->SetLocalPosition({});
        int done = 0;
        Tween tw =
            tweens.LocalMoveX(obj, 10, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
                ++done;
            });
        t.Step(0.25f, static_cast<int>(c.at / 0.25f));
        EXPECT_NEAR(X(), c.expected, 1e-3f);
        EXPECT_EQ(tw.IsActive(), c.active);
        EXPECT_EQ(done, c.active ? 0 : 1);
        // Endless rows are still running here and would go on moving obj during the next row, with
        // a callback that refers to this iteration's done.
        tw.Kill();
    }
}

TEST_F(TweenTest, PausedAndKeptTweensCanBeReplayed) {
    int done = 0;
    Tween tw =
        tweens.LocalMoveX(obj, 10, 1.0f).SetEase(Ease::Linear).SetAutoKill(false).OnComplete([&] { ++done; });
    t.Step(0.5f);
    tw.Pause();
    t.Step(0.5f, 3);
    EXPECT_NEAR(X(), 5, 1e-4f);
    EXPECT_FALSE(tw.IsPlaying());
    tw.Play();
    // Only half a second of the move is left, so the second step checks that a finished but kept
    // tween does not complete again.
    t.Step(0.5f, 2);
    EXPECT_FLOAT_EQ(X(), 10);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(tw.IsActive());
    EXPECT_TRUE(tw.IsComplete());

    obj->SetLocalPosition({3, 0, 0});  // the start value is kept from the first run
    tw.Restart();
    EXPECT_FLOAT_EQ(X(), 0);
    t.Step(0.5f);
    EXPECT_NEAR(X(), 5, 1e-4f);
    t.Step(0.5f);
    EXPECT_EQ(done, 2);
}

TEST_F(TweenTest, DestroyedTargetStopsQuietly) {
    int done = 0;
    SceneObject* doomed = t.Create("Doomed");
    Tween tw = tweens.LocalScale(doomed, {2, 2, 2}, 1.0f).OnComplete([&] { ++done; });
    // A delayed call moves no object itself; SetLink ties its life to doomed.
    Tween linked = tweens.DelayedCall(0.5f, [&] { ++done; }).SetLink(doomed);
    Sequence s = tweens.NewSequence();
    s.Insert(0, tweens.LocalMoveX(obj, 1, 1.0f));
    // Not yet reached when doomed is destroyed at 0.25 s, yet its lost target ends the whole
    // sequence, including the move of the living obj.
    s.Insert(0.5f, tweens.LocalMoveX(doomed, 1, 1.0f));
    s.OnComplete([&] { ++done; });
    t.Step(0.25f);
    t.engine().DestroyImmediate(doomed);  // freed now: any later touch would be a use after free
    t.Step(0.25f, 8);
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(tw.IsActive());
    EXPECT_FALSE(linked.IsActive());
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0);
    tw.Kill(true);
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(tweens.ShakePosition(nullptr, 1.0f).IsActive());
}

TEST_F(TweenTest, RotationModes) {
    // Full angle: a target of -360 about z is one whole turn.
    Tween spin = tweens.LocalRotate(obj, {0, 0, -360}, 1.0f, RotateMode::FullAngle).SetEase(Ease::Linear);
    t.Step(0.25f);
    EXPECT_NEAR(obj->LocalEulerAngles().z, 270, 1e-2f);
    t.Step(0.25f);
    EXPECT_NEAR(obj->LocalEulerAngles().z, 180, 1e-2f);
    t.Step(0.5f);
    // Measured as an angle between rotations, because a z angle close to a whole turn may read
    // near 0 or near 360.
    EXPECT_LT(Quaternion::Angle(obj->LocalRotation(), Quaternion::Identity()), 0.05f);
    EXPECT_FALSE(spin.IsActive());

    // Shortest: from yaw 350 to 0 turns through 355, not back round through 175.
    obj->SetLocalEulerAngles({0, 350, 0});
    tweens.LocalRotate(obj, {0, 0, 0}, 1.0f).SetEase(Ease::Linear);
    t.Step(0.5f);
    EXPECT_NEAR(obj->LocalEulerAngles().y, 355, 1e-2f);
    t.Step(0.5f);
    EXPECT_LT(Quaternion::Angle(obj->LocalRotation(), Quaternion::Identity()), 0.05f);
}

TEST_F(TweenTest, GenericFormAndTimeScale) {
    struct Widget : Identifiable {
        using Identifiable::Identifiable;
        Color tint = Color::White();
    } w{t.engine().Handles()};
    tweens
        .To(
            &w, [](Widget& x) { return x.tint; }, [](Widget& x, Color c) { x.tint = c; }, Color(0, 0, 0, 0),
            1.0f)
        .SetEase(Ease::Linear);
    // Two time-scale tweens at once: the later one, ending at 1, finishes last and wins.
    tweens.TimeScale(0.3f, 0.3f);
    t.Step(0.1f);
    tweens.TimeScale(1.0f, 0.3f);
    t.Step(0.1f, 20);
    EXPECT_FLOAT_EQ(t.engine().GetTime().timeScale, 1.0f);
    EXPECT_EQ(w.tint, Color(0, 0, 0, 0));
}

TEST_F(TweenTest, ShakeSwingsWithinStrengthAndReturnsHome) {
    const Vector3 home{1, 2, 3};
    obj->SetLocalPosition(home);
    Tween shake = tweens.ShakePosition(obj, 1.0f, 0.5f, 10, 90, false, true);
    float firstHalf = 0, secondHalf = 0;
    for (int i = 0; i < 100; ++i) {
        t.Step(0.01f);
        float d = Vector3::Distance(obj->LocalPosition(), home);
        EXPECT_LE(d, 0.5f + 1e-4f);
        (i < 50 ? firstHalf : secondHalf) = std::max(i < 50 ? firstHalf : secondHalf, d);
    }
    EXPECT_GT(firstHalf, 0.3f);
    EXPECT_LT(secondHalf, firstHalf);  // fading out
    EXPECT_EQ(obj->LocalPosition(), home);
    EXPECT_FALSE(shake.IsActive());

    // Snapped: every position on the way is whole units.
    obj->SetLocalPosition({0, 0, 0});
    // A strength of 3 leaves room for offsets that do not round to zero. The moved flag is needed
    // because a target that never left the origin would pass all the whole-unit checks.
    tweens.ShakePosition(obj, 0.5f, 3.0f, 10, 90, true, false);
    bool moved = false;
    for (int i = 0; i < 50; ++i) {
        t.Step(0.01f);
        Vector3 p = obj->LocalPosition();
        EXPECT_EQ(p.x, std::round(p.x));
        EXPECT_EQ(p.y, std::round(p.y));
        EXPECT_EQ(p.z, std::round(p.z));
        moved = moved || p != Vector3{};
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(obj->LocalPosition(), Vector3{});
}

}  // namespace
}  // namespace Gv
