#pragma once
// An engine with a GlRenderer drawing into a render target of the screen's size, in the test
// program's one offscreen GL window.
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/GlRenderer.h"
#include "engine/render/Window.h"
#include "support/OffscreenWindow.h"
#include "support/TestEngine.h"

namespace Gv::Tests {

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
