/*
 * Resizes by drawing the texture over an offscreen target and reading the pixels back into an
 * image. Both public methods save the current target, let the shared helper draw and leave its new
 * target current, read from that, then restore the saved one.
 */
#include "sdk/tools/TextureScaler.h"

#include <stdexcept>
#include <string>

std::unique_ptr<Gv::RenderTarget> TextureScaler::_gpu_scale(Gv::Renderer& renderer, Gv::Texture& src,
                                                            int width, int height, Gv::FilterMode fmode) {
    // Both checks run before any state changes, so a throw leaves the filter mode and the current
    // target as they were.
    if (width < 1 || height < 1)
        throw std::invalid_argument("TextureScaler: size " + std::to_string(width) + "x" +
                                    std::to_string(height) + " is not at least 1x1");
    if (src.Width() < 1 || src.Height() < 1)
        throw std::invalid_argument("TextureScaler: the texture has no pixels");
    src.filterMode = fmode;
    auto target = renderer.CreateRenderTarget(width, height, 32);
    renderer.SetRenderTarget(target.get());
    renderer.Clear(true, true, Gv::Color{0, 0, 0, 0});
    renderer.DrawTexture({0, 0, 1, 1}, src);
    return target;
}

std::shared_ptr<Gv::Texture> TextureScaler::scaled(Gv::Renderer& renderer, Gv::Texture& src, int width,
                                                   int height, Gv::FilterMode mode) {
    Gv::RenderTarget* previous = renderer.CurrentRenderTarget();
    auto target = _gpu_scale(renderer, src, width, height, mode);
    auto result = Gv::Texture::Create(width, height, mode);
    result->mipmaps = true;
    renderer.ReadPixels({0, 0, static_cast<float>(width), static_cast<float>(height)}, *result->image);
    // Restored before `target` goes out of scope, so the renderer is not left pointing at a
    // destroyed target.
    renderer.SetRenderTarget(previous);
    return result;
}

void TextureScaler::scale(Gv::Renderer& renderer, Gv::Texture& tex, int width, int height,
                          Gv::FilterMode mode) {
    Gv::RenderTarget* previous = renderer.CurrentRenderTarget();
    // The draw comes before the image is replaced because it needs the old pixels.
    auto target = _gpu_scale(renderer, tex, width, height, mode);
    *tex.image = Gv::Image(width, height);
    renderer.ReadPixels({0, 0, static_cast<float>(width), static_cast<float>(height)}, *tex.image);
    renderer.SetRenderTarget(previous);
}
