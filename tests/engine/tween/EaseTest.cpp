#include <gtest/gtest.h>

#include "engine/tween/Ease.h"

namespace Gv {
namespace {

// Values of Penner's formulas at t = 0.25, 0.5, 0.75, worked out independently in double precision.
struct Known {
    Ease ease;
    float at25, at50, at75;
};
const Known knownValues[] = {
    {Ease::Linear, 0.250000f, 0.500000f, 0.750000f},     {Ease::InSine, 0.076120f, 0.292893f, 0.617317f},
    {Ease::OutSine, 0.382683f, 0.707107f, 0.923880f},    {Ease::InOutSine, 0.146447f, 0.500000f, 0.853553f},
    {Ease::InQuad, 0.062500f, 0.250000f, 0.562500f},     {Ease::OutQuad, 0.437500f, 0.750000f, 0.937500f},
    {Ease::InOutQuad, 0.125000f, 0.500000f, 0.875000f},  {Ease::InCubic, 0.015625f, 0.125000f, 0.421875f},
    {Ease::OutCubic, 0.578125f, 0.875000f, 0.984375f},   {Ease::InOutCubic, 0.062500f, 0.500000f, 0.937500f},
    {Ease::InQuart, 0.003906f, 0.062500f, 0.316406f},    {Ease::OutQuart, 0.683594f, 0.937500f, 0.996094f},
    {Ease::InQuint, 0.000977f, 0.031250f, 0.237305f},    {Ease::OutQuint, 0.762695f, 0.968750f, 0.999023f},
    {Ease::InExpo, 0.005524f, 0.031250f, 0.176777f},     {Ease::OutExpo, 0.823223f, 0.968750f, 0.994476f},
    {Ease::InCirc, 0.031754f, 0.133975f, 0.338562f},     {Ease::OutCirc, 0.661438f, 0.866025f, 0.968246f},
    {Ease::InBack, -0.064137f, -0.087698f, 0.182590f},   {Ease::OutBack, 0.817410f, 1.087697f, 1.064137f},
    {Ease::InOutBack, -0.099682f, 0.500000f, 1.099682f}, {Ease::InElastic, -0.005524f, -0.015625f, 0.088388f},
    {Ease::OutElastic, 0.911612f, 1.015625f, 1.005524f}, {Ease::InBounce, 0.027344f, 0.234375f, 0.527344f},
    {Ease::OutBounce, 0.472656f, 0.765625f, 0.972656f},
};

TEST(Ease, MatchesPennerFormulas) {
    for (const Known& k : knownValues) {
        SCOPED_TRACE(EaseName(k.ease));
        EXPECT_NEAR(Evaluate(k.ease, 0.25f), k.at25, 2e-5f);
        EXPECT_NEAR(Evaluate(k.ease, 0.5f), k.at50, 2e-5f);
        EXPECT_NEAR(Evaluate(k.ease, 0.75f), k.at75, 2e-5f);
    }
}

// Every curve starts at 0 and ends at 1 exactly, holds there outside 0..1, and each family's in,
// out and in-out forms are mirror images of one another.
TEST(Ease, EndsAndMirrorsHoldForEveryCurve) {
    for (int i = 0; i < static_cast<int>(Ease::Count); ++i) {
        Ease e = static_cast<Ease>(i);
        SCOPED_TRACE(EaseName(e));
        EXPECT_EQ(Evaluate(e, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(e, 1.0f), 1.0f);
        EXPECT_EQ(Evaluate(e, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(e, 1.5f), 1.0f);
    }
    for (int family = static_cast<int>(Ease::InSine); family < static_cast<int>(Ease::Count); family += 3) {
        Ease in = static_cast<Ease>(family), out = static_cast<Ease>(family + 1),
             inOut = static_cast<Ease>(family + 2);
        SCOPED_TRACE(EaseName(in));
        for (float t = 0.05f; t < 1; t += 0.1f) {
            EXPECT_NEAR(Evaluate(out, t), 1 - Evaluate(in, 1 - t), 1e-5f);
            EXPECT_NEAR(Evaluate(inOut, t), 1 - Evaluate(inOut, 1 - t), 1e-5f);
            // In-out back and elastic use their own overshoot and period, checked by the table above.
            if (t < 0.5f && in != Ease::InBack && in != Ease::InElastic) {
                EXPECT_NEAR(Evaluate(inOut, t), Evaluate(in, 2 * t) / 2, 1e-4f) << EaseName(inOut);
            }
        }
    }
}

TEST(Ease, OutBackOvershootsByTheStandardAmount) {
    // With overshoot 1.70158 the out-back curve peaks about 10% past its end.
    float peak = 0;
    for (float t = 0; t <= 1; t += 0.001f) peak = std::max(peak, Evaluate(Ease::OutBack, t));
    EXPECT_NEAR(peak, 1.1f, 5e-4f);
}

}  // namespace
}  // namespace Gv
