// The GPU texture scaler on a real GL context.
#include "sdk/tools/TextureScaler.h"

#include <set>
#include <stdexcept>

#include "GpuTextureFixture.h"

namespace Gv::Tests {
namespace {

using TextureScalerTest = GpuTextureTest;

// Each pixel of a stretched 2×2 checker takes the colour of the quadrant its centre falls in.
void ExpectStretchedChecker(const Image& img) {
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            bool right = 2 * x + 1 > img.width, top = 2 * y + 1 > img.height;
            Color32 want = top ? (right ? GpuTextureTest::white : GpuTextureTest::blue)
                               : (right ? GpuTextureTest::green : GpuTextureTest::red);
            ASSERT_EQ(img.At(x, y), want)
                << "at " << x << "," << y << " of " << img.width << "x" << img.height;
        }
}

TEST_F(TextureScalerTest, ScaledReturnsExactlyTheRequestedSizeAndLeavesTheSource) {
    struct Case {
        int width, height;
    };
    for (Case c : {Case{6, 4}, Case{2, 8}, Case{64, 2}, Case{40, 40}}) {
        auto src = Checker();
        src->filterMode = FilterMode::Bilinear;
        auto out = TextureScaler::scaled(*renderer, *src, c.width, c.height, FilterMode::Point);
        ASSERT_EQ(out->Width(), c.width);
        ASSERT_EQ(out->Height(), c.height);
        EXPECT_TRUE(out->mipmaps);
        EXPECT_EQ(out->filterMode, FilterMode::Point);
        EXPECT_EQ(src->Width(), 2);
        EXPECT_EQ(src->Height(), 2);
        EXPECT_EQ(src->filterMode, FilterMode::Point);
        ExpectStretchedChecker(*out->image);
    }
}

TEST_F(TextureScalerTest, FilterModeDecidesHowTheSourceIsSampled) {
    // Black to white across 2 pixels, stretched over 16: point sampling gives two steps only,
    // bilinear a ramp that rises from left to right.
    for (FilterMode mode : {FilterMode::Point, FilterMode::Bilinear}) {
        auto src = Texture::Create(2, 1, FilterMode::Point);
        src->image->At(0, 0) = {0, 0, 0, 255};
        src->image->At(1, 0) = white;
        src->image->Touch();
        auto out = TextureScaler::scaled(*renderer, *src, 16, 1, mode);
        std::set<int> levels;
        for (int x = 0; x < 16; ++x) {
            levels.insert(out->image->At(x, 0).r);
            if (x > 0) {
                EXPECT_GE(out->image->At(x, 0).r, out->image->At(x - 1, 0).r) << "at " << x;
            }
        }
        if (mode == FilterMode::Point)
            EXPECT_EQ(levels, (std::set<int>{0, 255}));
        else
            EXPECT_GT(levels.size(), 4u);
    }
}

TEST_F(TextureScalerTest, ScaleResizesTheTextureItself) {
    auto tex = Checker();
    Texture sharing = *tex;  // another texture over the same image
    auto target = renderer->CreateRenderTarget(4, 4);
    renderer->SetRenderTarget(target.get());

    TextureScaler::scale(*renderer, *tex, 10, 6, FilterMode::Bilinear);
    EXPECT_EQ(renderer->CurrentRenderTarget(), target.get());
    ASSERT_EQ(tex->Width(), 10);
    ASSERT_EQ(tex->Height(), 6);
    EXPECT_EQ(tex->filterMode, FilterMode::Bilinear);
    EXPECT_EQ(sharing.Width(), 10);
    // Bilinear blends across the middle; the corners keep their quadrant's colour.
    EXPECT_EQ(tex->image->At(0, 0), red);
    EXPECT_EQ(tex->image->At(9, 0), green);
    EXPECT_EQ(tex->image->At(0, 5), blue);
    EXPECT_EQ(tex->image->At(9, 5), white);

    // Scaling again starts from the new pixels.
    tex->filterMode = FilterMode::Point;
    TextureScaler::scale(*renderer, *tex, 2, 2, FilterMode::Point);
    ExpectStretchedChecker(*tex->image);
}

TEST_F(TextureScalerTest, RejectsEmptySizesAndEmptySources) {
    auto src = Checker();
    for (auto [w, h] : {std::pair{0, 4}, std::pair{4, 0}, std::pair{-3, 2}}) {
        EXPECT_THROW(TextureScaler::scaled(*renderer, *src, w, h, FilterMode::Point), std::invalid_argument);
        EXPECT_THROW(TextureScaler::scale(*renderer, *src, w, h, FilterMode::Point), std::invalid_argument);
        EXPECT_EQ(src->Width(), 2);
    }
    Texture empty;
    EXPECT_THROW(TextureScaler::scaled(*renderer, empty, 4, 4, FilterMode::Point), std::invalid_argument);
}

}  // namespace
}  // namespace Gv::Tests
