#include "engine/render/FrameList.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawQueue.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace Gv {

namespace {

// Sorting scratch, kept per engine so its capacity survives between frames.
struct FrameScratch {
    struct Item {
        int order;  // shader kind, transparent last; within a kind, casters first
        const Mesh* mesh;
        const Image* image;
        const MeshRenderer* renderer;
        uint32_t rank;  // in the order renderers were enabled: equal items keep it
        FrameInstance instance;
        float depth = 0;  // of the bounding sphere's centre along the view, for opaque items seen
    };
    std::vector<Item> items, seen, casters;
};

bool SameGroup(const FrameScratch::Item& a, const FrameScratch::Item& b) {
    return a.order == b.order && a.mesh == b.mesh && a.image == b.image;
}
bool GroupOrder(const FrameScratch::Item& a, const FrameScratch::Item& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.image != b.image) return a.image < b.image;
    return a.rank < b.rank;  // as a stable sort would, without its buffer
}
// Within a group, opaque instances nearest first: what they hide fails the depth test before it
// is shaded.
bool SeenOrder(const FrameScratch::Item& a, const FrameScratch::Item& b) {
    if (!SameGroup(a, b)) return GroupOrder(a, b);
    if (a.depth != b.depth) return a.depth < b.depth;
    return a.rank < b.rank;
}

bool CastsShadows(const MeshRenderer& r) {
    const Shader& s = *r.GetShader();
    return r.castShadows && s.kind == ShaderKind::Standard && !s.transparent;
}

// A sphere around a mesh's positions (the middle of their box, out to the farthest one).
struct Sphere {
    Vector3 centre;
    float radius = 0;
};

Sphere BoundsOf(const Mesh& m) {
    if (m.positions.empty()) return {};
    Vector3 lo = m.positions.front(), hi = lo;
    for (Vector3 p : m.positions) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    Sphere s{(lo + hi) * 0.5f, 0};
    for (Vector3 p : m.positions) s.radius = std::max(s.radius, (p - s.centre).SqrMagnitude());
    s.radius = std::sqrt(s.radius);
    return s;
}

// The six planes bounding what a view-projection matrix keeps (normals inward, not unit length).
struct Frustum {
    Vector4 planes[6];

    explicit Frustum(const Matrix4x4& vp) {
        auto row = [&](int r) { return Vector4{vp.m[0][r], vp.m[1][r], vp.m[2][r], vp.m[3][r]}; };
        Vector4 w = row(3);
        for (int axis = 0; axis < 3; ++axis) {
            Vector4 a = row(axis);
            planes[axis * 2] = {w.x + a.x, w.y + a.y, w.z + a.z, w.w + a.w};
            planes[axis * 2 + 1] = {w.x - a.x, w.y - a.y, w.z - a.z, w.w - a.w};
        }
    }
    /// False only when the sphere lies wholly outside one of the planes.
    bool Touches(const Sphere& s) const {
        for (const Vector4& p : planes) {
            float d = p.x * s.centre.x + p.y * s.centre.y + p.z * s.centre.z + p.w;
            float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
            if (d < -s.radius * len) return false;
        }
        return true;
    }
};

// The mesh's sphere carried into the world by a model matrix (radius by its largest axis scale).
Sphere WorldSphere(const Sphere& local, const Matrix4x4& model) {
    float scale2 = 0;
    for (int c = 0; c < 3; ++c)
        scale2 = std::max(scale2, model.m[c][0] * model.m[c][0] + model.m[c][1] * model.m[c][1] +
                                      model.m[c][2] * model.m[c][2]);
    return {model.MultiplyPoint(local.centre), local.radius * std::sqrt(scale2)};
}

// How many pixels of a `pixels`-high target one metre at a point covers through a view-projection
// matrix (the clip height per metre, over the point's depth for a perspective view).
struct PixelScale {
    PixelScale(const Matrix4x4& vp, int pixels) : viewProj(vp) {
        float sy = std::sqrt(vp.m[0][1] * vp.m[0][1] + vp.m[1][1] * vp.m[1][1] + vp.m[2][1] * vp.m[2][1]);
        perMetre = sy * 0.5f * static_cast<float>(pixels);
    }
    float At(Vector3 p) const {
        float w = viewProj.m[0][3] * p.x + viewProj.m[1][3] * p.y + viewProj.m[2][3] * p.z + viewProj.m[3][3];
        return w > 1e-4f ? perMetre / w : std::numeric_limits<float>::infinity();
    }
    Matrix4x4 viewProj;
    float perMetre = 0;
};

// The mesh to draw for a sphere that covers `pixelsPerMetre` where it stands.
const Mesh* ForSize(const Mesh* mesh, const Sphere& world, float pixelsPerMetre) {
    return mesh->coarse && world.radius * pixelsPerMetre < mesh->coarseBelowPixels ? mesh->coarse.get()
                                                                                   : mesh;
}

// Consecutive items of one group become one instance group each.
void AddGroups(const std::vector<FrameScratch::Item>& items, std::vector<InstanceGroup>& groups,
               std::vector<FrameInstance>& instances) {
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& it = items[i];
        if (i == 0 || !SameGroup(items[i - 1], it)) {
            const Texture* tex = it.renderer->material.texture.Get();
            InstanceGroup g;
            g.first = static_cast<uint32_t>(instances.size());
            g.mesh = it.mesh;
            g.image = it.image;
            g.filter = tex ? tex->filterMode : FilterMode::Bilinear;
            g.mipmaps = tex && tex->mipmaps;
            g.shader = it.renderer->GetShader();
            g.castsShadows = CastsShadows(*it.renderer);
            groups.push_back(g);
        }
        ++groups.back().count;
        instances.push_back(it.instance);
    }
}

// Groups the renderers that the camera sees into `out.groups`, and the casters whose shadows can
// reach the shadow map into `out.shadowGroups` (their instances after the camera's ones). Round
// shapes that look small are drawn with their coarse copies; the shadow map groups casters by
// mesh alone, as it draws depth only.
void CollectInstances(Engine& engine, FrameList& out, bool shadows) {
    auto& scratch = engine.Service<FrameScratch>();
    auto& items = scratch.items;
    items.clear();
    for (const MeshRenderer* r : MeshRenderer::All(engine)) {
        const Mesh* m = r->GetMesh();
        if (!m || !r->Enabled() || m->indices.empty()) continue;
        const Shader* s = r->GetShader();
        int order = (static_cast<int>(s->kind) + (s->transparent ? 100 : 0)) * 2 + (CastsShadows(*r) ? 0 : 1);
        const Texture* tex = r->material.texture.Get();
        items.push_back(
            {order, m, tex ? tex->image.get() : nullptr, r, static_cast<uint32_t>(items.size()), {}});
    }
    // By mesh, so each mesh's bounds are worked out once.
    std::sort(items.begin(), items.end(), GroupOrder);
    const Frustum view(out.camera.viewProj), light(out.shadowViewProj);
    const PixelScale onScreen(out.camera.viewProj, out.height),
        inShadowMap(out.shadowViewProj, out.shadowMapSize);
    auto& seen = scratch.seen;
    auto& casters = scratch.casters;
    seen.clear();
    casters.clear();
    const Mesh* boundsMesh = nullptr;
    Sphere bounds;
    for (auto& it : items) {
        if (it.mesh != boundsMesh) {
            boundsMesh = it.mesh;
            bounds = BoundsOf(*it.mesh);
        }
        const Matrix4x4 model = it.renderer->Object().LocalToWorldMatrix();
        const Sphere world = WorldSphere(bounds, model);
        const bool casts = shadows && CastsShadows(*it.renderer) && light.Touches(world);
        const bool isSeen = view.Touches(world);
        if (!isSeen && !casts) continue;
        std::memcpy(it.instance.model, model.Data(), sizeof(float) * 16);
        it.instance.color = it.renderer->material.color;
        if (isSeen) {
            seen.push_back(it);
            seen.back().mesh = ForSize(it.mesh, world, onScreen.At(world.centre));
            if (!it.renderer->GetShader()->transparent)
                seen.back().depth = Vector3::Dot(world.centre - out.camera.position, out.camera.forward);
        }
        if (casts) {
            casters.push_back(it);
            auto& c = casters.back();
            c.mesh = ForSize(it.mesh, world, inShadowMap.perMetre);
            c.order = 0;
            c.image = nullptr;
        }
    }
    std::sort(seen.begin(), seen.end(), SeenOrder);
    std::sort(casters.begin(), casters.end(), GroupOrder);
    AddGroups(seen, out.groups, out.instances);
    AddGroups(casters, out.shadowGroups, out.instances);
}

// An orthographic view along the light around the part of the view nearest the camera, snapped to
// whole shadow-map texels so the shadows do not crawl as the camera moves.
Matrix4x4 ShadowViewProj(const FrameView& view, Vector3 lightDir, const RenderSettings& settings) {
    float radius = settings.shadowDistance * 0.5f;
    Vector3 centre = view.position + view.forward * radius;
    Quaternion facing = Quaternion::LookRotation(
        lightDir, std::fabs(lightDir.y) > 0.99f ? Vector3::Forward() : Vector3::Up());
    Matrix4x4 lightView = Matrix4x4::TRS({}, facing, Vector3::One()).Inverse();
    Vector3 c = lightView.MultiplyPoint(centre);
    float texel = 2 * radius / static_cast<float>(std::max(settings.shadowMapSize, 1));
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    // Casters up to two radii towards the light still fall into the map.
    Matrix4x4 proj = Matrix4x4::Orthographic(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                             c.z - 3 * radius, c.z + radius);
    return proj * lightView;
}

void BatchUi(const DrawQueue& q, FrameList& out) {
    for (size_t i = 0; i < q.uiQuads.size(); ++i) {
        const UiQuad& quad = q.uiQuads[i];
        if (out.uiBatches.empty() || out.uiBatches.back().image != quad.image ||
            !(out.uiBatches.back().clip == quad.clip))
            out.uiBatches.push_back({static_cast<uint32_t>(i), 0, quad.image, quad.clip});
        ++out.uiBatches.back().count;
    }
}

}  // namespace

uint32_t InstancesPerDraw(const Mesh& mesh) {
    const auto vertices = static_cast<uint32_t>(std::max<size_t>(mesh.positions.size(), 1));
    const auto indices = static_cast<uint32_t>(std::max<size_t>(mesh.indices.size(), 1));
    return std::max(std::min(65536 / vertices, MaxIndicesPerDraw / indices), 1u);
}

RenderStats FrameList::Count() const {
    RenderStats s;
    auto calls = [](const InstanceGroup& g) {
        const uint32_t perDraw = InstancesPerDraw(*g.mesh);
        return static_cast<int>((g.count + perDraw - 1) / perDraw);
    };
    if (hasView) {
        if (camera.sky) ++s.drawCalls;
        for (const InstanceGroup& g : groups) {
            s.drawCalls += calls(g);
            s.instances += static_cast<int>(g.count);
        }
        if (shadows)
            for (const InstanceGroup& g : shadowGroups) {
                s.drawCalls += calls(g);
                s.shadowCasters += static_cast<int>(g.count);
            }
        if (lineCount > 0) ++s.drawCalls;
        if (ribbonsDrawn > 0) ++s.drawCalls;
        if (billboardCount > 0) ++s.drawCalls;
        s.billboards = billboardCount;
    }
    s.drawCalls += static_cast<int>(uiBatches.size());
    s.uiQuads = uiQuadCount;
    return s;
}

void BuildFrameList(Engine& engine, int width, int height, FrameList& out) {
    out.width = width;
    out.height = height;
    out.instances.clear();
    out.groups.clear();
    out.shadowGroups.clear();
    out.uiBatches.clear();
    out.ribbonsDrawn = 0;
    const DrawQueue& queue = engine.Service<DrawQueue>();
    out.queue = &queue;
    out.billboardCount = static_cast<int>(queue.billboards.size());
    out.lineCount = static_cast<int>(queue.lines.size());
    out.uiQuadCount = static_cast<int>(queue.uiQuads.size());
    BatchUi(queue, out);

    Camera* cam = Camera::Main(engine);
    out.hasView = cam != nullptr;
    out.shadows = false;
    if (!cam) return;
    const SceneObject& co = cam->Object();
    FrameView& v = out.camera;
    v.view = cam->ViewMatrix();
    v.projection = cam->ProjectionMatrix();
    v.viewProj = v.projection * v.view;
    v.position = co.Position();
    v.right = co.Right();
    v.up = co.Up();
    v.forward = co.Forward();
    v.background = cam->backgroundColor;
    v.sky = cam->sky;

    const RenderSettings& settings = engine.Service<RenderSettings>();
    out.ambient = settings.ambientLight;
    out.fillLight = settings.fillLight;
    out.lightDirection = settings.defaultLightDirection.Normalized();
    out.lightColor = {1, 0.97f, 0.92f, 1};
    const auto& lights = Light::All(engine);
    const Light* light = lights.empty() ? nullptr : lights.front();
    if (light) {
        out.lightDirection = light->Object().Forward();
        out.lightColor = light->color * light->intensity;
    }
    const Light* second = lights.size() > 1 ? lights[1] : nullptr;
    out.secondLightDirection = second ? second->Object().Forward() : Vector3{0, -1, 0};
    out.secondLightColor = second ? second->color * second->intensity : Color{0, 0, 0, 1};
    out.skyTop = settings.skyTop;
    out.skyHorizon = settings.skyHorizon;
    out.skyGround = settings.skyGround;
    out.fogStart = settings.fogStart;
    out.fogEnd = settings.fogEnd;

    const bool shadows = light && light->shadows && settings.shadowMapSize > 0;
    if (shadows) {
        out.shadowViewProj = ShadowViewProj(v, out.lightDirection, settings);
        out.shadowMapSize = settings.shadowMapSize;
        out.shadowStrength = settings.shadowStrength;
    }
    CollectInstances(engine, out, shadows);
    out.shadows = !out.shadowGroups.empty();

    for (size_t k = 0; k < queue.ribbonStarts.size(); ++k) {
        size_t begin = queue.ribbonStarts[k];
        size_t end =
            k + 1 < queue.ribbonStarts.size() ? queue.ribbonStarts[k + 1] : queue.ribbonPoints.size();
        if (end <= queue.ribbonPoints.size() && end >= begin + 2) ++out.ribbonsDrawn;
    }
}

}  // namespace Gv
