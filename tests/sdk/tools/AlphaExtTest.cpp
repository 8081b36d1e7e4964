/*
 * Checks that setting alpha as a float leaves the other channels exactly as they were, while
 * setting it as a byte rounds them all to steps of 1/255.
 */
#include <gtest/gtest.h>

#include "sdk/tools/AlphaExt.h"
#include "support/TestEngine.h"

namespace Quillfern::Tools {
namespace {

TEST(AlphaExt, FloatFormsKeepColourByteFormsRoundIt) {
    Gv::Tests::TestEngine t;
    auto* image = t.Create("Icon")->AddComponent<Gv::UI::Image>();
    const Gv::Color original(0.3f, 0.61f, 0.999f, 1);
    image->color = original;
    ImageExt::SetAlpha(*image, 0.25f);
    EXPECT_EQ(image->color, Gv::Color(0.3f, 0.61f, 0.999f, 0.25f));

    ImageExt::SetAlpha(*image, uint8_t{51});
    // Worked out: 0.3 * 255 = 76.5 gives 77, 0.61 * 255 = 155.55 gives 156, 0.999 * 255 = 254.7
    // gives 255.
    EXPECT_EQ(image->color, Gv::Color(Gv::Color32(77, 156, 255, 51)));
    EXPECT_FLOAT_EQ(image->color.a, 0.2f);
    EXPECT_NE(image->color.r, original.r);  // rounded to 77/255

    // Sprite renderers take the same path through their tint.
    struct Renderer {
        Gv::Color color{0.5f, 0.5f, 0.5f, 1};
    } renderer;
    SpriteExt::SetAlpha(renderer, 0.1f);
    EXPECT_EQ(renderer.color, Gv::Color(0.5f, 0.5f, 0.5f, 0.1f));
    SpriteExt::SetColorAlpha(renderer, uint8_t{255});
    EXPECT_EQ(renderer.color, Gv::Color(Gv::Color32(128, 128, 128, 255)));
}

}  // namespace
}  // namespace Quillfern::Tools
