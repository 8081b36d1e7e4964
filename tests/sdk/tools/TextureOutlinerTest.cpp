// The texture outliner on a real GL context, through the engine's outline shader.
#include "sdk/tools/TextureOutliner.h"

#include <stdexcept>

#include "GpuTextureFixture.h"
#include "sdk/tools/TextureScaler.h"

namespace Gv::Tests {
namespace {

using Quillfern::Tools::TextureOutliner;
using TextureOutlinerTest = GpuTextureTest;

TEST_F(TextureOutlinerTest, ResultHasExactlyTheRequestedSize) {
    struct Case {
        int srcW, srcH, width, height;
        float outline;
        FilterMode mode;
    };
    for (Case c :
         {Case{8, 8, 32, 32, 1.5f, FilterMode::Point}, Case{64, 16, 10, 30, 3, FilterMode::Bilinear},
          Case{3, 5, 1, 1, 0.2f, FilterMode::Trilinear}, Case{16, 16, 7, 9, 4.7f, FilterMode::Bilinear}}) {
        auto src = Solid(c.srcW, c.srcH, red, FilterMode::Point);
        auto out = TextureOutliner::Outline(*renderer, *src, c.width, c.height, c.outline, c.mode);
        EXPECT_EQ(out->Width(), c.width);
        EXPECT_EQ(out->Height(), c.height);
        EXPECT_FALSE(out->mipmaps);
        EXPECT_EQ(out->filterMode, c.mode);
        EXPECT_EQ(src->Width(), c.srcW);
        EXPECT_EQ(src->Height(), c.srcH);
        EXPECT_EQ(src->filterMode, c.mode);
    }
}

TEST_F(TextureOutlinerTest, OutlineBelowHalfAPixelIsThePlainRedraw) {
    // Margin and offset are 0: the result is the source redrawn at the size (opaque and clear
    // pixels only, so the shader's outline adds nothing inside one pixel).
    auto src = Texture::Create(4, 4, FilterMode::Point);
    src->image->At(1, 1) = red;
    src->image->At(2, 1) = green;
    src->image->At(2, 3) = blue;
    src->image->Touch();
    auto plain = TextureScaler::scaled(*renderer, *src, 12, 8, FilterMode::Point);
    for (float outline : {0.0f, 0.25f, 0.49f}) {
        auto out = TextureOutliner::Outline(*renderer, *src, 12, 8, outline, FilterMode::Point);
        ASSERT_EQ(out->image->pixels.size(), plain->image->pixels.size());
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 12; ++x)
                ASSERT_TRUE(Same(out->image->At(x, y), plain->image->At(x, y)))
                    << "outline " << outline << " at " << x << "," << y;
    }
}

TEST_F(TextureOutlinerTest, SourceShrinksByTheMarginWithAWhiteOutline) {
    // A 46-pixel result from an opaque red source: the padded image is 46 + m wide with the red
    // redrawn at o, then squeezed back to 46. Worked by hand from m = ⌊2s⌋, o = ⌊s⌋: the red covers
    // the padded texels [o, o + 46), so result pixel x is red when (x + 0.5)(46 + m)/46 falls there.
    struct Case {
        float outline;
        int firstRed, lastRed;
    };
    for (Case c : {Case{1.5f, 1, 43}, Case{2.0f, 2, 43}, Case{3.0f, 3, 42}}) {
        auto src = Solid(8, 8, red);
        auto out = TextureOutliner::Outline(*renderer, *src, 46, 46, c.outline, FilterMode::Point);
        const Image& img = *out->image;
        const int mid = 23;
        for (int i = 0; i < 46; ++i) {
            bool inside = i >= c.firstRed && i <= c.lastRed;
            Color32 want = inside ? red : white;
            bool nearEdge = i == c.firstRed - 1 || i == c.lastRed + 1;
            if (!inside && !nearEdge) continue;  // beyond the first outline pixel: the shader's own falloff
            ASSERT_TRUE(Same(img.At(i, mid), want)) << "outline " << c.outline << " row, x " << i;
            ASSERT_TRUE(Same(img.At(mid, i), want)) << "outline " << c.outline << " column, y " << i;
        }
        // The far corner lies diagonally beyond the outline's reach.
        EXPECT_EQ(img.At(45, 45).a, 0) << "outline " << c.outline;
    }
}

TEST_F(TextureOutlinerTest, EachCallDrawsItsOwnSource) {
    // Same-sized sources and scratch textures one after another: no call may see an earlier one's pixels.
    for (Color32 c : {red, green, blue, Color32{255, 255, 0, 255}, red}) {
        auto src = Solid(4, 4, c);
        auto out = TextureOutliner::Outline(*renderer, *src, 16, 16, 1, FilterMode::Point);
        EXPECT_TRUE(Same(out->image->At(8, 8), c));
    }
}

TEST_F(TextureOutlinerTest, RestoresTheTargetAndRejectsBadArguments) {
    auto target = renderer->CreateRenderTarget(4, 4);
    renderer->SetRenderTarget(target.get());
    auto src = Solid(4, 4, red);
    TextureOutliner::Outline(*renderer, *src, 8, 8, 1, FilterMode::Point);
    EXPECT_EQ(renderer->CurrentRenderTarget(), target.get());

    struct Case {
        int width, height;
        float outline;
    };
    for (Case c : {Case{0, 8, 1}, Case{8, -1, 1}, Case{8, 8, -0.5f}})
        EXPECT_THROW(
            TextureOutliner::Outline(*renderer, *src, c.width, c.height, c.outline, FilterMode::Point),
            std::invalid_argument)
            << c.width << "x" << c.height << " outline " << c.outline;
    Texture empty;
    EXPECT_THROW(TextureOutliner::Outline(*renderer, empty, 8, 8, 1, FilterMode::Point),
                 std::invalid_argument);
}

}  // namespace
}  // namespace Gv::Tests
