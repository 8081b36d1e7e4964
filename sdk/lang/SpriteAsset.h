#pragma once
// A sprite resource: "<path>.png" under the resource root, the whole picture as one sprite.
#include <memory>
#include <string>

#include "engine/render/Sprite.h"

namespace Gv {
class Resources;
}

namespace Quillfern::Lang {

struct SpriteAsset {
    std::shared_ptr<Gv::Sprite> sprite;

    /// The file a sprite path names ("Lang/English/flag" -> "Lang/English/flag.png").
    static std::string File(const std::string& path) { return path + ".png"; }
    /// Decodes the PNG; null with `error` set when it is missing or not a readable picture.
    static std::shared_ptr<SpriteAsset> LoadAsset(Gv::Resources& r, const std::string& path, std::string& error);
};

}  // namespace Quillfern::Lang
