#pragma once
// Outlined copies of textures, drawn on the GPU through the outline shader "Quillfern/SimpleOutline".
#include <memory>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace Quillfern::Tools {

class TextureOutliner {
public:
    /// A new `width` × `height` texture (RGBA8, no mipmaps, filtered with `mode`): `source` redrawn at
    /// that size, shrunk by a margin of ⌊2 × `outlineSize`⌋ pixels and placed ⌊`outlineSize`⌋ pixels in
    /// from the lower left, with a white outline of `outlineSize` pixels around its opaque pixels.
    /// Sets `source`'s filter mode to `mode`. Draws with `renderer`, whose current target is restored
    /// afterwards. Throws std::invalid_argument for a size below 1, a negative outline or an empty source.
    static std::shared_ptr<Gv::Texture> Outline(Gv::Renderer& renderer, Gv::Texture& source, int width,
                                                int height, float outlineSize, Gv::FilterMode mode);
};

}  // namespace Quillfern::Tools
