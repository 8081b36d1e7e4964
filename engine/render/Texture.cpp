/*
 * Moves pictures between PNG data and bottom-row-first RGBA images. DecodeImage is the shared
 * decoding step: LoadPng feeds it a file opened directly, LoadAsset one read through Resources.
 * SavePng goes the other way, and both directions flip the rows.
 */
#include "engine/render/Texture.h"

#include <fstream>
#include <sstream>

#include <stb_image.h>
#include <stb_image_write.h>

#include "engine/data/Resources.h"

namespace Gv {

std::shared_ptr<Texture> Texture::Create(int width, int height, FilterMode mode) {
    auto t = std::make_shared<Texture>();
    t->image = std::make_shared<Image>(width, height);
    t->filterMode = mode;
    return t;
}

bool DecodeImage(const std::string& bytes, Image& out, std::string& error) {
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb deliver four bytes per pixel whatever the file holds; `channels` only
    // receives the file's own count.
    unsigned char* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) {
        error = std::string("not a readable image (") + stbi_failure_reason() + ")";
        return false;
    }
    // Reached only after a successful decode, so on failure `out` keeps its old contents.
    out = Image(w, h);
    // Files store the top row first; images keep the bottom row first.
    for (int y = 0; y < h; ++y) {
        // With h = 3, y = 0 reads file row 2 and y = 2 reads file row 0. The cast comes first so
        // that the whole offset is computed in size_t.
        const unsigned char* row = data + static_cast<size_t>(h - 1 - y) * w * 4;
        for (int x = 0; x < w; ++x)
            out.At(x, y) = {row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]};
    }
    stbi_image_free(data);
    out.Touch();
    return true;
}

bool SavePng(const Image& image, const std::string& file, std::string& error) {
    // An empty image has no top row to point at below.
    if (image.width <= 0 || image.height <= 0) {
        error = file + ": nothing to write (empty image)";
        return false;
    }
    // Start at the top row and walk down with a negative stride: PNG rows go top first.
    const auto* top = reinterpret_cast<const unsigned char*>(
        &image.pixels[static_cast<size_t>(image.height - 1) * image.width]);
    // For a 2 by 3 image, `top` is pixel 4 and the stride is -8 bytes, so stb reads pixels 4, 2
    // and 0 as row starts.
    if (!stbi_write_png(file.c_str(), image.width, image.height, 4, top, -image.width * 4)) {
        error = file + ": could not write the PNG file";
        return false;
    }
    return true;
}

bool LoadPng(const std::string& file, Image& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file + ": cannot open";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    if (!DecodeImage(ss.str(), out, error)) {
        // DecodeImage knows only the bytes, so the file name is added here.
        error = file + ": " + error;
        return false;
    }
    return true;
}

Loaded<std::shared_ptr<Texture>> Texture::LoadAsset(Resources& r, const std::string& path) {
    std::string file = path + ".png";
    auto bytes = r.ReadFile(file);
    if (!bytes) return bytes.Failure();
    auto t = std::make_shared<Texture>();
    t->image = std::make_shared<Image>();
    std::string why;
    // DecodeImage fills an existing image, which is why an empty one is made first.
    if (!DecodeImage(*bytes, *t->image, why)) return LoadFailure{file, "", "", why};
    return t;
}

}  // namespace Gv
