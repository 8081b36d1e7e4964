/*
 * Runs the render step of a frame: the overlay adds its draws to the queue, the frame list is
 * built at the output size, the backend draws it unless it is skipped as unchanged, and the queue
 * is emptied. The null backend needs no GPU: its render targets are CPU images.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/DrawQueue.h"
#include "engine/render/FrameDigest.h"

namespace Gv {

Renderer& Renderer::Install(Engine& engine, std::unique_ptr<Renderer> renderer) {
    Renderer& r = engine.AddService<Renderer>(std::move(renderer));
    engine.AddSystem(Phase::Render, &r);
    return r;
}

void Renderer::Run(Engine& engine) {
    const Screen& screen = engine.GetScreen();
    int width = screenTarget ? screenTarget->Width() : screen.width;
    int height = screenTarget ? screenTarget->Height() : screen.height;
    if (overlay && overlay->overlayVisible) overlay->DrawOverlay(engine.Service<DrawQueue>(), width, height);
    BuildFrameList(engine, width, height, frame);
    drew = true;
    if (skipUnchanged) {
        const uint64_t digest = FrameDigest(frame);
        // Once digest A is stored, another A is skipped and a B draws. `mustDraw` forces one frame
        // and is then used up.
        drew = mustDraw || digest != drawnDigest;
        drawnDigest = digest;
        mustDraw = false;
    }
    if (drew) DrawFrame(frame);
    // The frame list outlives this call, so it drops its queue pointer; the queue may be cleared
    // only after DrawFrame.
    frame.queue = nullptr;
    engine.Service<DrawQueue>().Clear();
}

namespace {
class CpuTarget final : public RenderTarget {
public:
    CpuTarget(int w, int h) : RenderTarget(w, h), pixels(w, h) {}
    Image pixels;
};
}  // namespace

std::unique_ptr<RenderTarget> NullRenderer::CreateRenderTarget(int width, int height, int) {
    return std::make_unique<CpuTarget>(std::max(width, 0), std::max(height, 0));
}

void NullRenderer::Clear(bool, bool color, Color background) {
    if (current && color) {
        // The cast holds only for targets made by this class's CreateRenderTarget.
        Image& img = static_cast<CpuTarget*>(current)->pixels;
        std::fill(img.pixels.begin(), img.pixels.end(), Color32(background));
    }
}

void NullRenderer::DrawTexture(Rect area, const Texture& texture, const Material*) {
    if (!current || !texture.image || texture.image->width == 0 || texture.image->height == 0) return;
    Image& dst = static_cast<CpuTarget*>(current)->pixels;
    const Image& src = *texture.image;
    // The area is in fractions of the target: x = 0.25 and width = 0.5 on 200 pixels give x0 = 50,
    // x1 = 150.
    int x0 = static_cast<int>(std::lround(area.x * dst.width)),
        x1 = static_cast<int>(std::lround(area.xMax() * dst.width));
    int y0 = static_cast<int>(std::lround(area.y * dst.height)),
        y1 = static_cast<int>(std::lround(area.yMax() * dst.height));
    for (int y = std::max(y0, 0); y < std::min(y1, dst.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, dst.width); ++x) {
            // Nearest source pixel, measured from the unclipped x0 so that clipping crops the
            // picture instead of squeezing it. With a source 4 wide, x = 75 reads column 25 * 4 /
            // 100 = 1.
            int sx = std::min(src.width - 1, (x - x0) * src.width / std::max(x1 - x0, 1));
            int sy = std::min(src.height - 1, (y - y0) * src.height / std::max(y1 - y0, 1));
            dst.At(x, y) = src.At(sx, sy);
        }
}

void NullRenderer::ReadPixels(Rect source, Image& destination, int destX, int destY) {
    if (!current) return;
    const Image& src = static_cast<CpuTarget*>(current)->pixels;
    int sx = static_cast<int>(source.x), sy = static_cast<int>(source.y);
    for (int y = 0; y < static_cast<int>(source.height); ++y)
        for (int x = 0; x < static_cast<int>(source.width); ++x) {
            int fx = sx + x, fy = sy + y, tx = destX + x, ty = destY + y;
            // Pixels outside either image are skipped, leaving the destination's old values there.
            if (fx < 0 || fy < 0 || fx >= src.width || fy >= src.height) continue;
            if (tx < 0 || ty < 0 || tx >= destination.width || ty >= destination.height) continue;
            destination.At(tx, ty) = src.At(fx, fy);
        }
    destination.Touch();
}

}  // namespace Gv
