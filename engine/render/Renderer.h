#pragma once
// The renderer behind one small interface: each frame (as a System in Phase::Render) it builds the
// frame list from the scene and the DrawQueue (see FrameList.h), hands it to the backend to draw,
// and clears the queue. Between frames it offers render targets, stretched texture draws through a
// material, and pixel read-back for GPU image operations.
// Two backends: GlRenderer (OpenGL 3.3 core, needs a current context) and NullRenderer (counts).
#include <cstdint>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/render/FrameList.h"
#include "engine/render/FrameStats.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace Gv {

/// An offscreen colour (RGBA8) + depth surface. Made by a renderer; valid while that renderer lives.
class RenderTarget {
public:
    virtual ~RenderTarget() = default;
    int Width() const { return width; }
    int Height() const { return height; }

protected:
    RenderTarget(int w, int h) : width(w), height(h) {}
    int width, height;
};

class Renderer : public System {
public:
    /// Adds `renderer` to the engine as its Renderer service and its Render-phase system.
    static Renderer& Install(Engine& engine, std::unique_ptr<Renderer> renderer);

    /// Draws one frame to the screen (or the screen target) and clears the engine's DrawQueue.
    void Run(Engine& engine) override;

    /// With this on, a frame that would draw just what the last one drew is not drawn again (see
    /// FrameDigest) and the window keeps showing the last one: a still screen costs no drawing.
    void SetSkipUnchangedFrames(bool on) { skipUnchanged = on; }
    /// Whether the last Run drew (false when it skipped an unchanged frame): the window presents
    /// only frames drawn.
    bool DrewLastFrame() const { return drew; }
    /// The next frame draws even when unchanged: the window's pixels were lost (uncovered, resized).
    void RedrawNext() { mustDraw = true; }

    /// A new target of `width` × `height` pixels with a `depthBits` depth buffer (0 for none).
    virtual std::unique_ptr<RenderTarget> CreateRenderTarget(int width, int height, int depthBits = 24) = 0;
    /// Where Clear, DrawTexture and ReadPixels act; null is the screen.
    virtual void SetRenderTarget(RenderTarget* target) = 0;
    virtual RenderTarget* CurrentRenderTarget() const = 0;
    /// When set, frames are drawn into `target` instead of the screen (tests, screenshots).
    void SetScreenTarget(RenderTarget* target) { screenTarget = target; }
    /// Clears the current target's depth and/or colour.
    virtual void Clear(bool depth, bool color, Color background) = 0;
    /// Draws `texture` stretched over `area` of the current target, in 0..1 of its size (origin
    /// bottom left; (0, 0, 1, 1) covers it all), through `material`'s shader and colour when given.
    virtual void DrawTexture(Rect area, const Texture& texture, const Material* material = nullptr) = 0;
    /// Copies the current target's pixels in `source` (pixels, origin bottom left) into `destination`
    /// with their lower-left corner at (destX, destY), clipped to both; bumps the image's version.
    virtual void ReadPixels(Rect source, Image& destination, int destX = 0, int destY = 0) = 0;

    /// Counts for the last frame drawn.
    const RenderStats& Stats() const { return stats; }
    /// Draws `stats`' overlay over the UI while its `overlayVisible` is on; null for none.
    void SetFrameStats(const FrameStats* frameStats) { overlay = frameStats; }

    /// The last frame's list (its queue pointer is stale once the frame is over).
    const FrameList& LastFrame() const { return frame; }

protected:
    /// Draws `frame`; sets `stats`.
    virtual void DrawFrame(const FrameList& frame) = 0;
    RenderStats stats;
    RenderTarget* screenTarget = nullptr;

private:
    FrameList frame;
    const FrameStats* overlay = nullptr;
    bool skipUnchanged = false, drew = false, mustDraw = true;
    uint64_t drawnDigest = 0;
};

/// Draws no scene (headless runs and tests without pixels) but counts the frame list as a
/// backend would draw it. Render targets are CPU images:
/// Clear and ReadPixels work, DrawTexture copies the texture with nearest sampling (shaders ignored).
class NullRenderer final : public Renderer {
public:
    std::unique_ptr<RenderTarget> CreateRenderTarget(int width, int height, int depthBits = 24) override;
    void SetRenderTarget(RenderTarget* target) override { current = target; }
    RenderTarget* CurrentRenderTarget() const override { return current; }
    void Clear(bool depth, bool color, Color background) override;
    void DrawTexture(Rect area, const Texture& texture, const Material* material = nullptr) override;
    void ReadPixels(Rect source, Image& destination, int destX = 0, int destY = 0) override;

protected:
    void DrawFrame(const FrameList& f) override { stats = f.Count(); }

private:
    RenderTarget* current = nullptr;
};

}  // namespace Gv
