#pragma once
// A sprite: a rectangle of an image, with a pivot, used by image widgets and language files.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/data/Loaded.h"
#include "engine/render/Image.h"

namespace Gv {

class Resources;

struct Sprite {
    /// The resource path it was loaded from (or a name of its own for sprites made in code).
    std::string name;
    std::shared_ptr<Image> image;
    /// The sprite's pixels inside `image`.
    Rect rect;
    /// Pivot in 0..1 of the rect.
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;
    /// Nine-slice borders in pixels: left, bottom, right, top.
    Vector4 border;

    /// The whole of "<path>.png" as one sprite. An optional "<path>.sprite.json" next to it sets
    /// {"pivot": [x, y], "border": [l, b, r, t], "pixelsPerUnit": n}.
    static Loaded<std::shared_ptr<Sprite>> LoadAsset(Resources& resources, const std::string& path);
    /// A sprite covering all of `image`.
    static std::shared_ptr<Sprite> FromImage(std::string name, std::shared_ptr<Image> image);
};

}  // namespace Gv
