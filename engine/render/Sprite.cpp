/*
 * Builds sprites that cover a whole image, either from an image already in memory or from a PNG
 * read through Resources. Loading decodes the picture first, wraps it with default settings, then
 * overrides those from the optional settings file.
 */
#include "engine/render/Sprite.h"

#include "engine/data/Reflection.h"
#include "engine/data/Resources.h"
#include "engine/render/Texture.h"

namespace Gv {

namespace {
// The optional settings file beside a sprite's picture.
struct SpriteSettings {
    GRAVELIN_RECORD(SpriteSettings)
    Vector2 pivot{0.5f, 0.5f};
    Vector4 border;
    float pixelsPerUnit = 100;
    static void Reflect(TypeBuilder<SpriteSettings>& t) {
        t.Field("pivot", &SpriteSettings::pivot)
            .Field("border", &SpriteSettings::border)
            .Field("pixelsPerUnit", &SpriteSettings::pixelsPerUnit);
    }
};
}  // namespace

std::shared_ptr<Sprite> Sprite::FromImage(std::string name, std::shared_ptr<Image> image) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    // The size is read before `image` is moved from on the next line; `image` must not be null.
    s->rect = {0, 0, static_cast<float>(image->width), static_cast<float>(image->height)};
    s->image = std::move(image);
    return s;
}

Loaded<std::shared_ptr<Sprite>> Sprite::LoadAsset(Resources& r, const std::string& path) {
    auto bytes = r.ReadFile(path + ".png");
    if (!bytes) return bytes.Failure();
    auto image = std::make_shared<Image>();
    std::string why;
    if (!DecodeImage(*bytes, *image, why)) return LoadFailure{path + ".png", "", "", why};
    auto sprite = FromImage(path, image);
    // No settings file is fine and keeps the defaults, but one that exists and fails to load fails
    // the whole sprite. Exists takes the full file name, while TryLoad is given the path without
    // ".json".
    if (r.Exists(path + ".sprite.json")) {
        auto loaded = r.TryLoad<SpriteSettings>(path + ".sprite");
        if (!loaded) return loaded.Failure();
        auto settings = *loaded;
        sprite->pivot = settings->pivot;
        sprite->border = settings->border;
        sprite->pixelsPerUnit = settings->pixelsPerUnit;
    }
    return sprite;
}

}  // namespace Gv
