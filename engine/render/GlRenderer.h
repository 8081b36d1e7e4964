#pragma once
// The OpenGL 3.3 core renderer. Needs a current GL context (the Window's, or any other) for its
// whole life. Mesh renderers are grouped by shader, mesh and texture and each group is one
// instanced draw call; billboards, ribbons and debug lines are one call each; UI quads are batched
// while the image and clip rectangle stay the same. Buffers keep their capacity between frames.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/Renderer.h"

namespace Gv {

struct Mesh;
class Camera;
struct DrawQueue;

class GlRenderer final : public Renderer {
public:
    GlRenderer();
    ~GlRenderer() override;

    std::unique_ptr<RenderTarget> CreateRenderTarget(int width, int height, int depthBits = 24) override;
    void SetRenderTarget(RenderTarget* target) override;
    RenderTarget* CurrentRenderTarget() const override { return current; }
    void SetScreenTarget(RenderTarget* target) override { screenTarget = target; }
    void Clear(bool depth, bool color, Color background) override;
    void DrawTexture(Rect area, const Texture& texture, const Material* material = nullptr) override;
    void ReadPixels(Rect source, Image& destination, int destX = 0, int destY = 0) override;

protected:
    void DrawFrame(Engine& engine) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    RenderTarget* current = nullptr;
    RenderTarget* screenTarget = nullptr;
};

}  // namespace Gv
