// Frame-time figures fed with chosen frame times, and the overlay the renderer draws from them.
#include <gtest/gtest.h>

#include "engine/render/DrawQueue.h"
#include "engine/render/FrameStats.h"
#include "engine/render/Renderer.h"
#include "support/TestEngine.h"

namespace Gv::Tests {
namespace {

TEST(FrameStats, WholeRunAndLastSecondFromChosenFrameTimes) {
    TestEngine t;
    Renderer& renderer = Renderer::Install(t.engine(), std::make_unique<NullRenderer>());
    FrameStats stats;
    // Two seconds at 50 ms with one 200 ms hitch early, then one second at 10 ms of which 4 ms busy.
    for (int i = 0; i < 40; ++i) stats.Record(t.engine(), i == 5 ? 0.2 : 0.05, 0.05);
    for (int i = 0; i < 100; ++i) stats.Record(t.engine(), 0.01, 0.004);

    FrameSummary run = stats.Run();
    EXPECT_EQ(run.frames, 140);
    EXPECT_NEAR(run.seconds, 39 * 0.05 + 0.2 + 1.0, 1e-6);
    EXPECT_NEAR(run.meanFrame, run.seconds / 140, 1e-9);
    EXPECT_NEAR(run.fps, 140 / run.seconds, 1e-6);
    EXPECT_NEAR(run.worstFrame, 0.2, 1e-6);

    FrameSummary last = stats.LastSecond();
    EXPECT_EQ(last.frames, 100);
    EXPECT_NEAR(last.meanFrame, 0.01, 1e-6);
    EXPECT_NEAR(last.worstFrame, 0.01, 1e-6) << "the hitch is older than a second";
    EXPECT_NEAR(last.meanBusy, 0.004, 1e-6);
    EXPECT_NEAR(last.fps, 100, 1e-3);
    EXPECT_EQ(last.drawCalls, renderer.Stats().drawCalls);

    t.Create("Thing");
    stats.Record(t.engine(), 0.01, 0.004);
    EXPECT_EQ(stats.LastSecond().liveObjects, stats.Run().liveObjects);
    EXPECT_GE(stats.Run().liveObjects, 1);
}

TEST(FrameStats, OverlayShowsInTheTopLeftWhileVisible) {
    TestEngine t;
    t.engine().GetScreen().SetSize(540, 960);
    Renderer& renderer = Renderer::Install(t.engine(), std::make_unique<NullRenderer>());
    FrameStats stats;
    renderer.SetFrameStats(&stats);
    stats.Record(t.engine(), 1 / 60.0, 0.005);

    t.Step();
    EXPECT_EQ(renderer.Stats().uiQuads, 0) << "hidden by default";

    stats.overlayVisible = true;
    // Across the top at every window shape: landscape windows once drew it wider than the screen.
    for (auto [w, h] : {std::pair{540, 960}, {1080, 1920}, {1280, 800}, {2000, 1200}}) {
        DrawQueue corner;
        stats.DrawOverlay(corner, w, h);
        ASSERT_GT(corner.uiQuads.size(), 50u) << "a panel and the text's dots";
        for (const UiQuad& q : corner.uiQuads)
            for (Vector2 c : q.corners) {
                EXPECT_LE(c.x, static_cast<float>(w)) << w << "x" << h;
                EXPECT_GT(c.y, static_cast<float>(h) * 0.85f) << "top of the screen at " << w << "x" << h;
            }
    }
    DrawQueue corner;
    stats.DrawOverlay(corner, 540, 960);
    t.Step();
    EXPECT_EQ(renderer.Stats().uiQuads, static_cast<int>(corner.uiQuads.size()));
    EXPECT_EQ(renderer.Stats().drawCalls, 1) << "the overlay is one UI batch";
}

}  // namespace
}  // namespace Gv::Tests
