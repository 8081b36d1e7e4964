#pragma once
// The test program's one offscreen GL window, for tests that draw real pixels or read SDL's events.
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace Gv::Tests {

/// Opens SDL's offscreen window (EGL, no display needed) of `width` × `height` pixels on the first
/// call and keeps it, with its context current, until the program exits. Every later call must ask
/// the same size. Null, with the test failed, when the window cannot be opened.
Window* OffscreenTestWindow(int width, int height);

/// The pixels drawn into `target` (`width` × `height`); with GRAVELIN_TEST_TMP set they are also
/// written there as `pngName`, for a person to look at.
Image ReadTarget(Renderer& renderer, RenderTarget* target, int width, int height, const std::string& pngName);

}  // namespace Gv::Tests
