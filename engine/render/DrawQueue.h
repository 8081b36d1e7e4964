#pragma once
// What engine modules hand to the renderer each frame: camera-facing particle quads, trail ribbons,
// debug lines and UI quads. Modules append during the frame; the renderer draws and clears it in the
// Render phase (the null renderer only clears). Capacity is kept, so steady frames do not allocate.
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Image.h"

namespace Gv {

struct Billboard {
    Vector3 position;  // world
    float size = 1;    // world units
    Color color = Color::White();
    float rotation = 0;  // degrees about the view axis
};

struct RibbonPoint {
    Vector3 position;  // world
    float width = 0.1f;
    Color color = Color::White();
};

struct DebugLine {
    Vector3 from, to;
    Color color = Color::White();
};

/// A screen-space quad in pixels (origin bottom left); corners in order bottom-left, top-left,
/// top-right, bottom-right. `image` null draws plain colour.
struct UiQuad {
    Vector2 corners[4];
    Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    Color color = Color::White();
    const Image* image = nullptr;
    Rect clip{0, 0, 0, 0};  // screen pixels; zero size means no clipping
};

struct DrawQueue {
    /// Camera-facing particle quads of every effect.
    std::vector<Billboard> billboards;
    /// Each ribbon is a run of points; `ribbonStarts` marks where each begins.
    std::vector<RibbonPoint> ribbonPoints;
    std::vector<size_t> ribbonStarts;
    std::vector<DebugLine> lines;
    /// In drawing order: later quads cover earlier ones.
    std::vector<UiQuad> uiQuads;

    void BeginRibbon() { ribbonStarts.push_back(ribbonPoints.size()); }
    void Clear() {
        billboards.clear();
        ribbonPoints.clear();
        ribbonStarts.clear();
        lines.clear();
        uiQuads.clear();
    }
};

}  // namespace Gv
