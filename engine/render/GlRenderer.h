#pragma once
// The OpenGL 3.3 core backend: draws the frame list. Needs a current GL context (the Window's, or
// any other) for its whole life. Each instance group is drawn InstancesPerDraw instances a call
// (and as many calls again into the shadow map when it casts); the sky is one call after the opaque
// meshes; billboards, ribbons and debug lines are one call each; each UI batch is one call. Buffers
// keep their capacity.
#include <memory>
#include "engine/render/Renderer.h"

namespace Gv {

class GlRenderer final : public Renderer {
public:
    GlRenderer();
    ~GlRenderer() override;

    std::unique_ptr<RenderTarget> CreateRenderTarget(int width, int height, int depthBits = 24) override;
    void SetRenderTarget(RenderTarget* target) override;
    RenderTarget* CurrentRenderTarget() const override { return current; }
    void Clear(bool depth, bool color, Color background) override;
    void DrawTexture(Rect area, const Texture& texture, const Material* material = nullptr) override;
    void ReadPixels(Rect source, Image& destination, int destX = 0, int destY = 0) override;

protected:
    void DrawFrame(const FrameList& frame) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    RenderTarget* current = nullptr;
};

}  // namespace Gv
