/*
 * Replaces alpha through the SpriteExt templates, which need only a color member; the byte form
 * converts to Color32 and back.
 */
#include "sdk/tools/AlphaExt.h"

namespace Quillfern::Tools {

Gv::Color SpriteExt::WithAlphaByte(Gv::Color c, uint8_t a) {
    Gv::Color32 c32(c);
    c32.a = a;
    return c32;
}

void ImageExt::SetAlpha(Gv::UI::Image& image, float alpha) {
    SpriteExt::SetAlpha(image, alpha);
}

void ImageExt::SetAlpha(Gv::UI::Image& image, uint8_t alpha) {
    SpriteExt::SetColorAlpha(image, alpha);
}

}  // namespace Quillfern::Tools
