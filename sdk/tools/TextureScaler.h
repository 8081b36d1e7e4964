#pragma once
// Resizing textures on the GPU: the texture is drawn stretched over a render target of the new size
// and read back.
#include <memory>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

class TextureScaler {
public:
    /// A new `width` × `height` texture (RGBA8 with a mipmap chain, filtered with `mode`) holding `src`
    /// stretched to that size. `src` keeps its size; its filter mode becomes `mode`.
    /// Throws std::invalid_argument for a size below 1 or an empty source.
    static std::shared_ptr<Gv::Texture> scaled(Gv::Renderer& renderer, Gv::Texture& src, int width,
                                               int height, Gv::FilterMode mode);
    /// Resizes `tex` itself to `width` × `height`, stretching its pixels; its image is replaced in
    /// place (other textures sharing that image see the change) and its filter mode becomes `mode`.
    static void scale(Gv::Renderer& renderer, Gv::Texture& tex, int width, int height, Gv::FilterMode mode);

private:
    /// Draws `src` stretched over a new `width` × `height` target, which is current on return.
    static std::unique_ptr<Gv::RenderTarget> _gpu_scale(Gv::Renderer& renderer, Gv::Texture& src, int width,
                                                        int height, Gv::FilterMode fmode);
};
