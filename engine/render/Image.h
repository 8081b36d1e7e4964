#pragma once
// A CPU image of RGBA8 pixels, row 0 at the bottom (the engine's screen convention). Textures,
// sprites and rendered text start as one of these.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Gv {

/// Image versions come from one counter for all images, so an image made at a freed one's address
/// never matches the GPU copy the renderer still keeps for the old one.
inline uint32_t NextImageVersion() {
    static std::atomic<uint32_t> counter{0};
    return ++counter;
}

struct Image {
    int width = 0;
    int height = 0;
    std::vector<Color32> pixels;  // width * height, bottom row first
    /// Bumped whenever pixels change, so GPU copies know to refresh.
    uint32_t version = NextImageVersion();

    Image() = default;
    Image(int w, int h, Color32 fill = {0, 0, 0, 0})
        : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    Color32& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    Color32 At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    void Touch() { version = NextImageVersion(); }
};

}  // namespace Gv
