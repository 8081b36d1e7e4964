/*
 * Gives each test an engine and GL renderer on the shared offscreen window, steps frames into a
 * render target and reads them back.
 */
#include "GlFixture.h"

namespace Gv::Tests {

void GlTest::SetUp() {
    window = OffscreenTestWindow(W, H);
    ASSERT_NE(window, nullptr);
    t = std::make_unique<TestEngine>();
    t->engine().GetScreen().SetSize(W, H);
    renderer = &Renderer::Install(t->engine(), std::make_unique<GlRenderer>());
    screen = renderer->CreateRenderTarget(W, H);
    renderer->SetScreenTarget(screen.get());
}

void GlTest::TearDown() {
    // The target is released before the engine that holds the renderer which made it.
    screen.reset();
    t.reset();
}

Image GlTest::Frame() {
    t->Step();
    Image img(W, H);
    renderer->SetRenderTarget(screen.get());
    renderer->ReadPixels({0, 0, W, H}, img);
    renderer->SetRenderTarget(nullptr);
    return img;
}

}  // namespace Gv::Tests
