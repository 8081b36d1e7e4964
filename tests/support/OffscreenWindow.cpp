/*
 * Gives tests a shared GL window and reads drawn pixels back into an image. The window is made
 * once, on first use, and later calls get the same pointer; problems are reported as test
 * failures, not exceptions.
 */
#include "support/OffscreenWindow.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/Texture.h"

namespace Gv::Tests {

// The static initialiser runs on the first call only, so a failed open is not retried: later calls
// return null again without adding another failure.
Window* OffscreenTestWindow(int width, int height) {
    static std::unique_ptr<Window> window = [&] {
        // Mesa's software driver is unloaded at exit, leaving its one-off allocations without a
        // module name for the leak checker's suppressions; keeping it loaded keeps the names.
        dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
        WindowOptions o;
        o.offscreen = true;
        o.width = width;
        o.height = height;
        o.vsync = false;
        std::string error;
        auto w = Window::Open(o, error);
        if (!w) ADD_FAILURE() << "offscreen window: " << error;
        return w;
    }();
    if (window && (window->PixelWidth() != width || window->PixelHeight() != height))
        ADD_FAILURE() << "the offscreen window is " << window->PixelWidth() << "x" << window->PixelHeight()
                      << ", asked for " << width << "x" << height;
    return window.get();
}

Image ReadTarget(Renderer& renderer, RenderTarget* target, int width, int height,
                 const std::string& pngName) {
    Image image(width, height);
    renderer.SetRenderTarget(target);
    renderer.ReadPixels({0, 0, static_cast<float>(width), static_cast<float>(height)}, image);
    // Leaves no target set, whichever one was set before the call, so a caller that draws on must
    // set its own again.
    renderer.SetRenderTarget(nullptr);
    if (const char* dir = std::getenv("GRAVELIN_TEST_TMP")) {
        std::string error;
        SavePng(image, std::string(dir) + "/" + pngName, error);
    }
    return image;
}

}  // namespace Gv::Tests
