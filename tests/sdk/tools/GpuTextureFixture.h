/*
 * Gives texture tests small sources filled on the CPU and a colour comparison that reports both
 * colours on failure. A test builds its source with the static helpers, hands the renderer to the
 * tool and compares the resulting pixels. The window has to exist before the renderer is made.
 */
#pragma once
// A real GL context for the GPU texture tools: the test program's offscreen window, and a fresh
// GlRenderer per test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/GlRenderer.h"
#include "support/OffscreenWindow.h"

namespace Gv::Tests {

class GpuTextureTest : public ::testing::Test {
public:
    static constexpr Color32 red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255},
        white{255, 255, 255, 255};

protected:
    void SetUp() override {
        // A fatal failure here leaves SetUp before the renderer is built, and googletest then
        // skips the test body. TearDown still runs, and resetting an empty pointer does nothing.
        ASSERT_NE(OffscreenTestWindow(16, 16), nullptr);
        renderer = std::make_unique<GlRenderer>();
    }
    void TearDown() override { renderer.reset(); }

    static std::shared_ptr<Texture> Solid(int w, int h, Color32 c, FilterMode mode = FilterMode::Point) {
        auto t = Texture::Create(w, h, mode);
        for (Color32& p : t->image->pixels) p = c;
        t->image->Touch();
        return t;
    }
    // 2×2: bottom row red, green; top row blue, white.
    static std::shared_ptr<Texture> Checker() {
        auto t = Texture::Create(2, 2, FilterMode::Point);
        t->image->At(0, 0) = red;
        t->image->At(1, 0) = green;
        t->image->At(0, 1) = blue;
        t->image->At(1, 1) = white;
        t->image->Touch();
        return t;
    }
    static ::testing::AssertionResult Same(Color32 got, Color32 want, int tolerance = 0) {
        // The difference is taken as int so it can go negative before abs: 250 against 255 gives
        // 5, which passes with a tolerance of 5 but not of 4.
        auto d = [](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)); };
        if (d(got.r, want.r) <= tolerance && d(got.g, want.g) <= tolerance && d(got.b, want.b) <= tolerance &&
            d(got.a, want.a) <= tolerance)
            return ::testing::AssertionSuccess();
        // A uint8_t would stream as a character, so the channels are cast to print as numbers.
        return ::testing::AssertionFailure()
               << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << "," << int(got.a)
               << ") want (" << int(want.r) << "," << int(want.g) << "," << int(want.b) << "," << int(want.a)
               << ")";
    }

    std::unique_ptr<GlRenderer> renderer;
};

}  // namespace Gv::Tests
