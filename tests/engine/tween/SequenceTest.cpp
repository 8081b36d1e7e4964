#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/tween/TweenManager.h"
#include "support/TestEngine.h"

namespace Gv {
namespace {

class SequenceTest : public ::testing::Test {
protected:
    Tests::TestEngine t;
    TweenManager& tweens = TweenManager::Of(t.engine());
    SceneObject* content = t.Create("Content");
    SceneObject* background = t.Create("Background");
};

// A hide-like sequence: a fade inserted late and a move of `length` at time 0. It lasts as long as
// its latest-ending tween, and its one callback comes then.
TEST_F(SequenceTest, LastsAsLongAsItsLatestTween) {
    struct Case {
        float length, expectedEnd;
    };
    for (Case c : {Case{0.6f, 0.6f}, Case{0.4f, 0.5f}, Case{0.1f, 0.5f}}) {
        SCOPED_TRACE(c.length);
        content->SetLocalPosition({});
        background->SetLocalPosition({});
        int done = 0;
        float doneAt = -1;
        // The tweens inside keep their own callbacks, the last to end too.
        int fadeDone = 0, moveDone = 0;
        float fadeDoneAt = -1, moveDoneAt = -1;
        auto now = [&] { return static_cast<float>(t.engine().GetTime().time); };
        Sequence s = tweens.NewSequence();
        s.Insert(0.3f, tweens.LocalMoveX(content, 1, 0.2f).SetEase(Ease::Linear).OnComplete([&] {
            ++fadeDone;
            fadeDoneAt = now();
        }));
        s.Insert(0, tweens.LocalMoveX(background, 1, c.length).OnComplete([&] {
            ++moveDone;
            moveDoneAt = now();
        }));
        s.OnComplete([&] {
            ++done;
            doneAt = now();
        });
        EXPECT_FLOAT_EQ(s.Duration(), c.expectedEnd);
        float start = static_cast<float>(t.engine().GetTime().time);
        t.Step(0.05f, 8);  // 0.4 s in: the late fade is half way and started from where it was
        EXPECT_NEAR(content->LocalPosition().x, 0.5f, 1e-4f);
        t.Step(0.05f, 6);
        EXPECT_EQ(done, 1);
        EXPECT_NEAR(doneAt - start, c.expectedEnd, 1e-4f);
        EXPECT_EQ(fadeDone, 1);
        EXPECT_NEAR(fadeDoneAt - start, 0.5f, 1e-4f);
        EXPECT_EQ(moveDone, 1);
        EXPECT_NEAR(moveDoneAt - start, c.length, 1e-4f);
        EXPECT_FLOAT_EQ(content->LocalPosition().x, 1);
        EXPECT_FLOAT_EQ(background->LocalPosition().x, 1);
        EXPECT_FALSE(s.IsActive());
    }
}

TEST_F(SequenceTest, KillWithoutCompletingSkipsTheCallback) {
    int done = 0;
    Sequence s = tweens.NewSequence();
    s.Insert(0, tweens.LocalMoveX(content, 1, 0.6f).SetEase(Ease::Linear));
    s.Insert(0.3f, tweens.LocalMoveX(background, 1, 0.2f));
    s.OnComplete([&] { ++done; });
    t.Step(0.1f, 2);
    s.Kill();
    t.Step(0.1f, 10);
    EXPECT_EQ(done, 0);
    EXPECT_NEAR(content->LocalPosition().x, 1.0f / 3, 1e-4f);
    EXPECT_EQ(background->LocalPosition().x, 0);  // never reached

    Sequence c = tweens.NewSequence();
    c.Insert(0.3f, tweens.LocalMoveY(background, 2, 0.2f));
    c.OnComplete([&] { ++done; });
    t.Step(0.1f);
    c.Kill(true);  // completing jumps every tween, reached or not, to its end
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(background->LocalPosition().y, 2);
}

// A recoil: out and back on one axis, paused, kept after completion and replayed from the start.
TEST_F(SequenceTest, AppendedTweensReplayFromRest) {
    content->SetLocalPosition({5, 0, 0});
    Sequence kick = tweens.NewSequence();
    kick.Append(tweens.LocalMoveX(content, 5.01f, 0.04f));
    kick.Append(tweens.LocalMoveX(content, 5.0f, 0.04f));
    kick.Pause();
    kick.SetAutoKill(false);
    EXPECT_FLOAT_EQ(kick.Duration(), 0.08f);
    t.Step(0.02f, 3);
    EXPECT_EQ(content->LocalPosition().x, 5);  // paused

    for (int shot = 0; shot < 3; ++shot) {
        SCOPED_TRACE(shot);
        kick.Restart();
        EXPECT_FLOAT_EQ(content->LocalPosition().x, 5);
        t.Step(0.02f, 2);
        EXPECT_NEAR(content->LocalPosition().x, 5.01f, 1e-5f);
        t.Step(0.02f);  // half way back
        EXPECT_GT(content->LocalPosition().x, 5.0f);
        EXPECT_LT(content->LocalPosition().x, 5.01f);
        if (shot == 2) t.Step(0.02f, 2);  // the last one runs to the end
    }
    EXPECT_FLOAT_EQ(content->LocalPosition().x, 5);
    EXPECT_TRUE(kick.IsComplete());
    EXPECT_TRUE(kick.IsActive());
}

TEST_F(SequenceTest, LoopsAndDelayedCallsInside) {
    int calls = 0, done = 0;
    Sequence s = tweens.NewSequence();
    s.Insert(0, tweens.LocalMoveX(content, 1, 1.0f).SetEase(Ease::Linear));
    s.Insert(0.5f, tweens.DelayedCall(0, [&] { ++calls; }));
    s.SetLoops(3);
    s.OnComplete([&] { ++done; });
    t.Step(0.25f, 5);  // 1.25 s: second round, restarted from the captured start
    EXPECT_NEAR(content->LocalPosition().x, 0.25f, 1e-4f);
    EXPECT_EQ(calls, 1);
    t.Step(0.25f, 7);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(content->LocalPosition().x, 1);
}

TEST_F(SequenceTest, TweensInsideTakeNoOrdersOfTheirOwn) {
    Sequence s = tweens.NewSequence();
    Tween inner = tweens.LocalMoveX(content, 1, 1.0f).SetEase(Ease::Linear);
    s.Insert(0, inner);
    s.Insert(0, inner);  // already placed: ignored
    EXPECT_FLOAT_EQ(s.Duration(), 1);
    t.Step(0.25f);
    inner.Kill();
    inner.Pause();
    t.Step(0.25f);
    EXPECT_TRUE(inner.IsActive());
    EXPECT_NEAR(content->LocalPosition().x, 0.5f, 1e-4f);
    EXPECT_EQ(tweens.ActiveCount(), 1);
    s.Kill();
    EXPECT_FALSE(inner.IsActive());
}

}  // namespace
}  // namespace Gv
