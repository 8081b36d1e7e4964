#include "GlFixture.h"

#include <dlfcn.h>

namespace Gv::Tests {

Window& SharedGlWindow() {
    static std::unique_ptr<Window> window = [] {
        // Mesa's software driver is unloaded at exit, leaving its one-off allocations without a
        // module name for the leak checker's suppressions; keeping it loaded keeps the names.
        dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
        WindowOptions o;
        o.offscreen = true;
        o.width = GlTest::W;
        o.height = GlTest::H;
        o.vsync = false;
        std::string error;
        auto w = Window::Open(o, error);
        if (!w) ADD_FAILURE() << error;
        return w;
    }();
    return *window;
}

void GlTest::SetUp() {
    window = &SharedGlWindow();
    t = std::make_unique<TestEngine>();
    t->engine().GetScreen().SetSize(W, H);
    renderer = &Renderer::Install(t->engine(), std::make_unique<GlRenderer>());
    screen = renderer->CreateRenderTarget(W, H);
    renderer->SetScreenTarget(screen.get());
}

void GlTest::TearDown() {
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
