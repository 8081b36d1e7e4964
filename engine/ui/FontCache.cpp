/*
 * Opens each pair of path and pixel size once and remembers the outcome, failures included, so a
 * null font is returned again without another try.
 */
#include "engine/ui/FontCache.h"

#include <SDL_ttf.h>

#include "engine/core/Engine.h"
#include "engine/data/Resources.h"

namespace Gv::UI {

FontCache::FontCache() {
    ready = TTF_Init() == 0;
}

// Fonts must be closed before TTF_Quit, which runs only if TTF_Init succeeded here.
FontCache::~FontCache() {
    for (auto& [key, font] : fonts)
        if (font) TTF_CloseFont(font);
    if (ready) TTF_Quit();
}

TTF_Font* FontCache::Get(Engine& engine, const std::string& path, int pixelSize) {
    auto key = std::make_pair(path, pixelSize);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    TTF_Font* font = nullptr;
    std::string file = path + ".ttf";
    std::string full =
        engine.Get<Resources>() ? engine.Get<Resources>()->FullPath(file) : DefaultAssetRoot() + "/" + file;
    if (!ready) {
        if (!reported[path])
            engine.GetLog().Error("font " + path + ": text rendering is unavailable: " + TTF_GetError());
    } else {
        font = TTF_OpenFont(full.c_str(), pixelSize);
        if (!font && !reported[path])
            engine.GetLog().Error("font " + path + ": cannot open " + full + ": " + TTF_GetError());
    }
    // Keyed by path alone: if size 20 fails after size 12 did, a second null is cached but nothing
    // more is logged.
    if (!font) reported[path] = true;
    fonts[key] = font;
    return font;
}

}  // namespace Gv::UI
