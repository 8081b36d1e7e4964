#pragma once
// A sprite: a rectangle of an image, with a pivot, used by image widgets and language files.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Image.h"

namespace Gv {

struct Sprite {
    std::string name;
    std::shared_ptr<Image> image;
    /// The sprite's pixels inside `image`.
    Rect rect;
    /// Pivot in 0..1 of the rect.
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;
    /// Nine-slice borders in pixels: left, bottom, right, top.
    Vector4 border;
};

}  // namespace Gv
