/*
 * Produces an outlined copy of a texture in two passes over one render target. The first draws the
 * source at the requested size and reads it back into a larger, padded image; the second draws
 * that image through the outline shader and reads back the result. The caller's render target is
 * put back at the end.
 */
#include "sdk/tools/TextureOutliner.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/render/Material.h"
#include "engine/render/Shader.h"

namespace Quillfern::Tools {

namespace {

const char* const outlineShader = "Quillfern/SimpleOutline";

// Makes `target` current and clears its depth and colour to transparent black.
void Begin(Gv::Renderer& renderer, Gv::RenderTarget& target) {
    renderer.SetRenderTarget(&target);
    renderer.Clear(true, true, Gv::Color{0, 0, 0, 0});
}

}  // namespace

std::shared_ptr<Gv::Texture> TextureOutliner::Outline(Gv::Renderer& renderer, Gv::Texture& source, int width,
                                                      int height, float outlineSize, Gv::FilterMode mode) {
    if (width < 1 || height < 1)
        throw std::invalid_argument("TextureOutliner::Outline: size " + std::to_string(width) + "x" +
                                    std::to_string(height) + " is not at least 1x1");
    // Written as a negated comparison so that NaN is refused too.
    if (!(outlineSize >= 0))
        throw std::invalid_argument("TextureOutliner::Outline: outline size " + std::to_string(outlineSize) +
                                    " is negative");
    if (source.Width() < 1 || source.Height() < 1)
        throw std::invalid_argument("TextureOutliner::Outline: the source texture has no pixels");
    // The shader is looked up before any renderer state changes, so a failed lookup leaves the
    // current target alone.
    const Gv::Shader* shader = Gv::Shader::Find(outlineShader);
    if (!shader)
        throw std::runtime_error(std::string("TextureOutliner::Outline: no shader \"") + outlineShader +
                                 "\"");

    // The margin is the total for both sides and the offset is the near side's share. Size 2 gives
    // 4 and 2; size 1.5 gives 3 and 1, leaving 2 on the far side.
    const int margin = static_cast<int>(std::floor(2 * outlineSize));
    const int offset = static_cast<int>(std::floor(outlineSize));
    const Gv::Rect all{0, 0, 1, 1};
    const Gv::Rect pixels{0, 0, static_cast<float>(width), static_cast<float>(height)};
    Gv::RenderTarget* previous = renderer.CurrentRenderTarget();

    source.filterMode = mode;
    auto target = renderer.CreateRenderTarget(width, height, 32);
    Begin(renderer, *target);
    renderer.DrawTexture(all, source);

    // The redrawn source inside a transparent margin wide enough for the outline (a new image
    // starts transparent black).
    auto padded = Gv::Texture::Create(width + margin, height + margin, mode);
    // Must happen before the next Begin, which clears the pixels being read.
    renderer.ReadPixels(pixels, *padded->image, offset, offset);

    Begin(renderer, *target);
    Gv::Material material(*shader);
    material.SetColor("_OutlineColor", Gv::Color{1, 1, 1, 1});
    material.SetFloat("_OutlineSize", outlineSize);
    // The padded image goes into the same unit rectangle, so it is squeezed: at width 64 and
    // outline size 2, 68 columns are drawn onto 64.
    renderer.DrawTexture(all, *padded, &material);

    auto result = Gv::Texture::Create(width, height, mode);
    renderer.ReadPixels(pixels, *result->image, 0, 0);
    renderer.SetRenderTarget(previous);
    return result;
}

}  // namespace Quillfern::Tools
