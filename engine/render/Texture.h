#pragma once
// A texture: a CPU image plus how it is sampled. The renderer keeps the GPU copy and refreshes it
// when the image's version changes. PNG files load and save through stb.
#include <memory>
#include <string>

#include "engine/data/Loaded.h"
#include "engine/render/Image.h"

namespace Gv {

class Resources;

enum class FilterMode { Point, Bilinear, Trilinear };

struct Texture {
    std::shared_ptr<Image> image;
    FilterMode filterMode = FilterMode::Bilinear;
    /// Build a mipmap chain on upload (used by trilinear filtering).
    bool mipmaps = false;

    int Width() const { return image ? image->width : 0; }
    int Height() const { return image ? image->height : 0; }

    /// A texture over a new transparent image of the given size.
    static std::shared_ptr<Texture> Create(int width, int height, FilterMode mode = FilterMode::Bilinear);
    /// "<path>.png" under the resource root.
    static Loaded<std::shared_ptr<Texture>> LoadAsset(Resources& r, const std::string& path);
};

/// Decodes PNG (or any stb-readable) bytes into an RGBA8 image, bottom row first. False with `error` set.
bool DecodeImage(const std::string& bytes, Image& out, std::string& error);
/// Writes an image as a PNG file. False with `error` set.
bool SavePng(const Image& image, const std::string& file, std::string& error);
/// Reads a PNG file into an image. False with `error` set.
bool LoadPng(const std::string& file, Image& out, std::string& error);

}  // namespace Gv
