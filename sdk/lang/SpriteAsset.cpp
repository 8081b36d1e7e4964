/*
 * Turns a PNG resource into a sprite that covers the whole picture: the bytes are read, decoded to
 * RGBA, copied upside down into an engine image and wrapped in a named sprite.
 */
#include "sdk/lang/SpriteAsset.h"

#include <stb_image.h>

#include "engine/data/Resources.h"

namespace Quillfern::Lang {

std::shared_ptr<SpriteAsset> SpriteAsset::LoadAsset(Gv::Resources& r, const std::string& path, std::string& error) {
    auto bytes = r.ReadFile(File(path), &error);
    if (!bytes) return nullptr;
    int w = 0, h = 0, channels = 0;
    // The final 4 forces four channels per pixel whatever the file holds, which the copy loop's x
    // * 4 steps rely on.
    unsigned char* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()),
                                                static_cast<int>(bytes->size()), &w, &h, &channels, 4);
    if (!data) {
        error = File(path) + ": not a readable picture (" + stbi_failure_reason() + ")";
        return nullptr;
    }
    auto image = std::make_shared<Gv::Image>(w, h);
    // Files keep the top row first; images keep the bottom row first.
    for (int y = 0; y < h; ++y) {
        // With h = 3, image row 0 is read from file row 2.
        const unsigned char* row = data + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) * 4;
        for (int x = 0; x < w; ++x) image->At(x, y) = {row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]};
    }
    stbi_image_free(data);
    image->Touch();
    auto asset = std::make_shared<SpriteAsset>();
    asset->sprite = std::make_shared<Gv::Sprite>();
    // "Lang/English/flag" gives "flag"; without a slash, npos + 1 wraps to 0 and the whole path is
    // the name.
    asset->sprite->name = path.substr(path.find_last_of('/') + 1);
    asset->sprite->image = std::move(image);
    asset->sprite->rect = Gv::Rect(0, 0, static_cast<float>(w), static_cast<float>(h));
    return asset;
}

}  // namespace Quillfern::Lang
