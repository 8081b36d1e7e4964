/*
 * Smallest check of the engine: a new object is active at once, and four steps of 0.5 s make 2 s
 * of game time.
 */
#include <gtest/gtest.h>

#include "support/TestEngine.h"

namespace Gv {
namespace {

TEST(EngineSmoke, CreatesObjectsAndStepsFrames) {
    Tests::TestEngine t;
    SceneObject* o = t.Create("A");
    EXPECT_TRUE(o->ActiveInHierarchy());
    t.Step(0.5f, 4);
    EXPECT_EQ(t.engine().GetTime().frameCount, 4);
    EXPECT_FLOAT_EQ(static_cast<float>(t.engine().GetTime().time), 2.0f);
}

}  // namespace
}  // namespace Gv
