#pragma once
// Changing the alpha of image widgets and sprite renderers. The float forms keep r, g and b as they
// are; the byte forms go through a 32-bit colour, so r, g and b are rounded to 8-bit steps too.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/ui/Image.h"

namespace Quillfern::Tools {

class ImageExt {
public:
    /// Alpha = `alpha` (0..1).
    static void SetAlpha(Gv::UI::Image& image, float alpha);
    /// Alpha byte = `alpha` (0..255).
    static void SetAlpha(Gv::UI::Image& image, uint8_t alpha);
};

/// Works on any renderer with a `Gv::Color color` tint (the sprite renderer).
class SpriteExt {
public:
    template <typename Renderer>
    static void SetAlpha(Renderer& renderer, float a) {
        renderer.color.a = a;
    }
    template <typename Renderer>
    static void SetColorAlpha(Renderer& renderer, uint8_t a) {
        renderer.color = WithAlphaByte(renderer.color, a);
    }
    /// `c` as a 32-bit colour with its alpha byte replaced, back as a colour.
    static Gv::Color WithAlphaByte(Gv::Color c, uint8_t a);
};

}  // namespace Quillfern::Tools
