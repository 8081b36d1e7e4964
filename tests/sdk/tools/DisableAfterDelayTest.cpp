/*
 * Runs a spawned object at half speed until its component switches it off, then reactivates it to
 * show that the switch-off is not repeated.
 */
#include <gtest/gtest.h>

#include "sdk/SdkTypes.h"
#include "sdk/tools/DisableAfterDelay.h"
#include "support/TestEngine.h"

namespace Quillfern::Tools {
namespace {

TEST(DisableAfterDelay, DeactivatesOnceAfterItsDelayOfGameTime) {
    RegisterSdkTypes();
    Gv::Tests::TestEngine t;
    t.engine().GetTime().timeScale = 0.5f;
    Gv::SceneObject* banner =
        t.SpawnJson(R"({"name": "Banner", "components": [{"type": "DisableAfterDelay", "delay": 0.5}]})");
    ASSERT_TRUE(banner);
    // A 0.25 s frame adds 0.125 s of game time, so the fifth frame reaches 0.5.
    t.Step(0.25f, 4);  // first run in frame 1, then 0.375 s of game time
    EXPECT_TRUE(banner->ActiveSelf());
    t.Step(0.25f, 1);
    EXPECT_FALSE(banner->ActiveSelf());
    banner->SetActive(true);
    t.Step(0.25f, 20);
    EXPECT_TRUE(banner->ActiveSelf());
}

}  // namespace
}  // namespace Quillfern::Tools
