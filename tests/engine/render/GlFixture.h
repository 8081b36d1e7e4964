#pragma once
// One offscreen GL window for the whole test program (SDL's offscreen driver over EGL), and an
// engine with a GlRenderer drawing into a render target of the screen's size.
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/GlRenderer.h"
#include "engine/render/Window.h"
#include "support/TestEngine.h"

namespace Gv::Tests {

/// The shared window; opened on first use, kept until the program exits.
Window& SharedGlWindow();

class GlTest : public ::testing::Test {
public:
    static constexpr int W = 64, H = 96;

protected:
    void SetUp() override;
    void TearDown() override;
    /// Runs one frame and reads the frame back.
    Image Frame();

    Window* window = nullptr;
    std::unique_ptr<TestEngine> t;
    Renderer* renderer = nullptr;
    std::unique_ptr<RenderTarget> screen;
};

}  // namespace Gv::Tests
