#pragma once
// What one frame draws, in plain data: the view, the light and its shadow view, the sky and fog,
// the mesh instances grouped by shader, mesh and texture, the effects and UI of the DrawQueue with
// the UI batched. The engine builds it from the scene (BuildFrameList); a renderer backend only
// draws it, and the null renderer counts it, so batching runs the same with or without pixels.
// Storage is kept between frames, so steady frames do not allocate.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace Gv {

class Engine;
struct DrawQueue;
struct Mesh;
struct Shader;
struct Image;

struct FrameView {
    Matrix4x4 view, projection, viewProj;
    Vector3 position, right, up, forward;
    Color background;
    bool sky = false;
};

/// Per-instance data: the model matrix's four columns and the colour.
struct FrameInstance {
    float model[16];
    Color color;
};

/// Instances `first` .. `first + count - 1` of `FrameList::instances`, drawn in one call.
struct InstanceGroup {
    uint32_t first = 0, count = 0;
    const Mesh* mesh = nullptr;
    const Image* image = nullptr;  // null: the plain colour
    FilterMode filter = FilterMode::Bilinear;
    bool mipmaps = false;
    const Shader* shader = nullptr;
    /// Every renderer in it casts shadows (opaque and lit).
    bool castsShadows = false;
};

/// UI quads `first` .. `first + count - 1` of the queue that share image and clip rectangle.
struct UiBatch {
    uint32_t first = 0, count = 0;
    const Image* image = nullptr;
    Rect clip{0, 0, 0, 0};
};

/// Draw calls and counts of one frame. The null renderer reports `FrameList::Count()`; the GL
/// backend counts the calls it makes, which come to the same, less the shadow map's on a frame
/// whose casters it already holds.
struct RenderStats {
    int drawCalls = 0;
    /// Mesh instances drawn.
    int instances = 0;
    /// Mesh instances drawn into the shadow map.
    int shadowCasters = 0;
    int billboards = 0;
    int uiQuads = 0;
};

struct FrameList {
    /// Target size in pixels.
    int width = 0, height = 0;
    /// False when no camera is active: only the UI is drawn, over a black clear.
    bool hasView = false;
    FrameView camera;

    Vector3 lightDirection;  // the way the light travels, unit length
    Color lightColor;
    /// A second light, without shadows (a key light for a close shot); black when there is none.
    Vector3 secondLightDirection;
    Color secondLightColor;
    Color ambient;
    Color fillLight;  // from the camera

    bool shadows = false;
    /// World to the shadow map's clip space.
    Matrix4x4 shadowViewProj;
    int shadowMapSize = 0;
    float shadowStrength = 0;

    Color skyTop, skyHorizon, skyGround;
    /// Fog (towards the sky's horizon colour) from `fogStart` to full at `fogEnd`; off when the
    /// sky is off.
    float fogStart = 0, fogEnd = 0;

    std::vector<FrameInstance> instances;
    /// What the camera sees: opaque groups first, transparent ones after.
    std::vector<InstanceGroup> groups;
    /// What is drawn into the shadow map: the casters that fall into it, seen or not.
    std::vector<InstanceGroup> shadowGroups;

    /// Billboards, ribbons, debug lines and UI quads; valid until the queue is cleared.
    const DrawQueue* queue = nullptr;
    /// Ribbons of at least two points (shorter ones are skipped).
    int ribbonsDrawn = 0;
    int billboardCount = 0, lineCount = 0, uiQuadCount = 0;
    std::vector<UiBatch> uiBatches;

    /// The draw calls and counts drawing this list takes.
    RenderStats Count() const;
};

/// The most indices a batched draw call takes: the software rasteriser shades a draw of up to this
/// many in one run of its vertex stage, and a larger one in runs of 1,024 indices, each with a
/// vertex buffer of its own allocated and freed.
constexpr uint32_t MaxIndicesPerDraw = 4096;

/// How many instances of `mesh` one draw call takes: the backend keeps this many copies of a mesh's
/// vertices in one buffer, addressed by 16-bit indices, up to MaxIndicesPerDraw indices (at least
/// one copy), so a group of more instances is drawn in several calls.
uint32_t InstancesPerDraw(const Mesh& mesh);

/// Fills `out` from the engine's main camera, first two lights, render settings, active mesh renderers
/// and DrawQueue, for a target of `width` × `height` pixels.
void BuildFrameList(Engine& engine, int width, int height, FrameList& out);

}  // namespace Gv
