#pragma once
// Screen information in pixels: size and the safe area (clear of notches), origin bottom left.
#include "engine/core/Math.h"

namespace Gv {

struct Screen {
    int width = 1080;
    int height = 1920;
    Rect safeArea{0, 0, 1080, 1920};
    float dpi = 160;
    void SetSize(int w, int h) {
        width = w;
        height = h;
        safeArea = {0, 0, static_cast<float>(w), static_cast<float>(h)};
    }
};

}  // namespace Gv
