#pragma once
// Open fonts by file and pixel size, shared by every text widget of an engine. Fonts are files
// under the resource root named without extension ("Fonts/DejaVuSans" -> Fonts/DejaVuSans.ttf).
#include <map>
#include <string>
#include <utility>

struct _TTF_Font;

namespace Gv {
class Engine;
}

namespace Gv::UI {

class FontCache {
public:
    FontCache();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    /// The font `path` at `pixelSize`, opened on first use; null (with the error logged once per
    /// font) when the file is missing or unreadable. Owned by the cache.
    _TTF_Font* Get(Engine& engine, const std::string& path, int pixelSize);

private:
    std::map<std::pair<std::string, int>, _TTF_Font*> fonts;
    std::map<std::string, bool> reported;
    bool ready = false;
};

}  // namespace Gv::UI
