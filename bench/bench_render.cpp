// Frames in the GL renderer (offscreen, EGL, 540 × 960), CPU time per frame in the renderer:
// - BM_RenderGameplayFrame: 200 enemies sharing one mesh, 100 projectiles, 50 particle effects,
//   trails and a HUD's worth of UI quads.
// - BM_RenderBattlefield: level 1 as the game shows it (shadows from its light, sky, fog, the
//   soldier at the post) with 30 runners on the lanes and the same effects and HUD quads.
// - BM_RawGlGameplayFrame, BM_RawGlBattlefield: the floor beside each, the same frames straight
//   through GL: the vertex and index data the renderer draws and the same draw calls, made with
//   plain GL calls and small programs reading the same inputs, instances and varyings, no engine on
//   the way. Its allocs_per_frame is what the GL driver itself costs for those draws.
// The enemies step back and forth every frame, so the shadow map is drawn anew each frame.
// Counters: `draw_calls`, `shadow_casters`, `instances`, `allocs_per_frame` (every allocation made
// while the frame is drawn, on any thread), split into `driver_allocs_per_frame` (asked for by the GL
// driver's own code) and `engine_allocs_per_frame` (the rest: ours); `frame_list_allocs` (building
// the frame list alone), and `finish_ms`: the wall time from the renderer's return to the end of
// the swap and glFinish, which the window waits for too (the software rasteriser's threads
// finishing the frame); `frame_cpu_ms`: CPU time of all the process's threads over the whole
// frame, renderer and rasteriser, which a busy machine disturbs less than wall times.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/core/Engine.h"
#include "engine/data/Resources.h"
#include "engine/data/Template.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawQueue.h"
#include "engine/render/FrameList.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Window.h"
#include "game/GameTypes.h"
#include "game/enemies/BattlefieldLayers.h"
#include "support/AllocCounter.h"

namespace {

using namespace Gv;

// Adds to the queue without clearing it, so a queue that still holds a frame would end up with
// two. `t` shifts the effects in depth, which makes even and odd frames differ.
void FillQueue(DrawQueue& q, float t) {
    for (int e = 0; e < 50; ++e)  // 50 effects of 12 particles
        for (int i = 0; i < 12; ++i)
            q.billboards.push_back({{(e % 10) - 5.0f + i * 0.05f, 0.5f + i * 0.1f, 5.0f + (e / 10) * 3 + t},
                                    0.3f,
                                    {1, 0.6f, 0.2f, 0.8f},
                                    i * 30.0f});
    for (int r = 0; r < 30; ++r) {  // trails behind projectiles
        // Has to come before the trail's points: a ribbon runs from its start to the next ribbon's
        // start, and without it the trails would join into one.
        q.BeginRibbon();
        for (int i = 0; i < 8; ++i)
            q.ribbonPoints.push_back({{r * 0.3f - 4.5f, 1.5f, 2.0f + i * 0.4f}, 0.08f, {1, 1, 0.7f, 0.6f}});
    }
    for (int i = 0; i < 10; ++i) q.lines.push_back({{0, 0, 0}, {i * 1.0f, 1, 20}, Color::Red()});
    for (int i = 0; i < 60; ++i) {  // HUD: cards, bar, marker, labels as quads
        UiQuad u;
        float x = (i % 10) * 100.0f, y = (i / 10) * 60.0f;
        // The corners go round the rectangle, as the shared index pattern 0-1-2 and 0-2-3 needs;
        // in another order the two triangles would overlap or leave a gap.
        Vector2 c[4] = {{x, y}, {x, y + 50}, {x + 90, y + 50}, {x + 90, y}};
        std::copy(c, c + 4, u.corners);
        u.color = {0.1f, 0.1f, 0.2f, 0.7f};
        q.uiQuads.push_back(u);
    }
}

// Returns null after marking the benchmark as skipped, so callers just return. Vertical sync is
// off because waiting for the display would otherwise end up in `finish_ms`.
std::unique_ptr<Window> OpenWindow(benchmark::State& state) {
    std::string error;
    WindowOptions wo;
    wo.offscreen = true;
    wo.width = 540;
    wo.height = 960;
    wo.vsync = false;
    auto window = Window::Open(wo, error);
    if (!window) state.SkipWithError(error.c_str());
    return window;
}

// CPU time of every thread of the process: the renderer's and the rasteriser's.
double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Moves the enemies a step forward on even frames and back on odd ones, as walking enemies would,
// so that their shadows are drawn anew each frame.
void Walk(const std::vector<SceneObject*>& enemies, int64_t frame) {
    // Two frames cancel out (+0.05, then -0.05), so the enemies do not wander off however many
    // iterations run.
    const float step = frame % 2 ? -0.05f : 0.05f;
    for (SceneObject* e : enemies) e->SetLocalPosition(e->LocalPosition() + Vector3{0, 0, step});
}

// Renders frames with a fresh queue each, timing only the renderer; the GPU finishes each frame
// outside the measured time (the software rasteriser would otherwise dominate).
void Measure(benchmark::State& state, Engine& engine, Renderer& renderer, Window& window,
             const std::vector<SceneObject*>& enemies) {
    DrawQueue& q = engine.Service<DrawQueue>();
    // Kept across frames so that its vectors hold on to their storage; a new list per frame would
    // count its first growth again and again.
    FrameList list;
    for (int i = 0; i < 2; ++i) {  // warm-up: GPU buffers and the lists reach their size
        FillQueue(q, 0);
        BuildFrameList(engine, 540, 960, list);
        renderer.Run(engine);
    }
    uint64_t allocs = 0, driverAllocs = 0, listAllocs = 0;
    int64_t frames = 0;
    double finishSeconds = 0, frameCpuSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FillQueue(q, static_cast<float>(frames % 2));
        Walk(enemies, frames);
        // Read after the queue is filled and the enemies have moved, so that preparing the frame
        // is not charged to the renderer.
        uint64_t before = Bench::AllocationCount(), driverBefore = Bench::DriverAllocationCount();
        double cpuBefore = ProcessCpuSeconds();
        state.ResumeTiming();
        renderer.Run(engine);
        state.PauseTiming();
        allocs += Bench::AllocationCount() - before;
        driverAllocs += Bench::DriverAllocationCount() - driverBefore;
        ++frames;
        auto finishStart = std::chrono::steady_clock::now();
        // `glFinish` returns when the GL work is complete, so the CPU reading taken after it
        // includes the rasteriser's share, and no work is left over to slow the next frame.
        window.Swap();
        glFinish();
        finishSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - finishStart).count();
        double cpuNow = ProcessCpuSeconds();
        frameCpuSeconds += cpuNow - cpuBefore;
        // The frame list again, alone: what the engine's side of a frame allocates.
        FillQueue(q, static_cast<float>(frames % 2));
        uint64_t listBefore = Bench::AllocationCount();
        BuildFrameList(engine, 540, 960, list);
        listAllocs += Bench::AllocationCount() - listBefore;
        // Nothing draws this second filling. Left in place it would double the next frame's
        // effects and quads.
        q.Clear();
        // The benchmark expects a running timer at the end of an iteration, and the next one
        // starts by pausing it.
        state.ResumeTiming();
    }
    // These three describe the last frame drawn, while the counters after them are averages over
    // the measured frames.
    state.counters["draw_calls"] = renderer.Stats().drawCalls;
    state.counters["shadow_casters"] = renderer.Stats().shadowCasters;
    state.counters["instances"] = renderer.Stats().instances;
    state.counters["frame_cpu_ms"] = frames ? frameCpuSeconds * 1000 / static_cast<double>(frames) : 0;
    state.counters["finish_ms"] = frames ? finishSeconds * 1000 / static_cast<double>(frames) : 0;
    auto perFrame = [&](uint64_t n) {
        return frames ? static_cast<double>(n) / static_cast<double>(frames) : 0;
    };
    state.counters["allocs_per_frame"] = perFrame(allocs);
    state.counters["driver_allocs_per_frame"] = perFrame(driverAllocs);
    // The subtraction is unsigned and relies on the driver's allocations being part of the total
    // count.
    state.counters["engine_allocs_per_frame"] = perFrame(allocs - driverAllocs);
    state.counters["frame_list_allocs"] =
        frames ? static_cast<double>(listAllocs) / static_cast<double>(frames) : 0;
}

// ---------- the floor: the same frames straight through GL ----------

GLuint RawShader(GLenum type, const char* source) {
    // Needs a current GL context. A failed compile throws with the driver's log, cut to 1024
    // bytes; `MeasureRaw` turns the exception into a skipped benchmark.
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[1024];
        glGetShaderInfoLog(s, sizeof info, nullptr, info);
        throw std::runtime_error(std::string("floor shader does not compile: ") + info);
    }
    return s;
}

GLuint RawProgram(const char* vs, const char* fs) {
    GLuint p = glCreateProgram(), v = RawShader(GL_VERTEX_SHADER, vs), f = RawShader(GL_FRAGMENT_SHADER, fs);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Deleting an attached shader just marks it: it lives until the program lets go of it, so the
    // program is still usable and no shader handles need keeping.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) throw std::runtime_error("floor program does not link");
    return p;
}

// The renderer's lit mesh inputs: position, normal, uv and copy; five texels an instance; the
// normal, flat colour, world point, detail uv and shadow-map point to the fragments, which read
// the detail texture and the shadow map.
const char* rawMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in float aCopy;
uniform mat4 uViewProj;
uniform mat4 uShadowViewProj;
uniform samplerBuffer uInstances;
uniform int uFirstInstance;
out vec3 vNormal;
flat out vec4 vColor;
out vec3 vWorld;
out vec2 vDetailUv;
out vec4 vShadow;
void main() {
    int i = (uFirstInstance + int(aCopy)) * 5;
    mat4 m = mat4(texelFetch(uInstances, i), texelFetch(uInstances, i + 1), texelFetch(uInstances, i + 2),
                  texelFetch(uInstances, i + 3));
    vec4 world = m * vec4(aPos, 1.0);
    vNormal = mat3(m) * aNormal;
    vColor = texelFetch(uInstances, i + 4);
    vWorld = world.xyz;
    vDetailUv = (aPos.xz + aUv) * 0.056;
    vShadow = uShadowViewProj * world;
    gl_Position = uViewProj * world;
}
)";

// The shadow point is divided by w and moved from -1..1 to 0..1 before the depth comparison. A
// surface facing the light gets about 1.3 when lit and 0.7 in shadow, because 0.4 of the direct
// light and the 0.3 of ambient remain. Fog grows with distance: half at 60 units, complete at 120.
// Alpha is left as it is.
const char* rawMeshFs = R"(#version 330 core
in vec3 vNormal;
flat in vec4 vColor;
in vec3 vWorld;
in vec2 vDetailUv;
in vec4 vShadow;
uniform sampler2D uDetail;
uniform sampler2DShadow uShadowMap;
uniform vec3 uCameraPos;
out vec4 oColor;
void main() {
    float lit = texture(uShadowMap, vShadow.xyz / vShadow.w * 0.5 + 0.5);
    float light = max(dot(normalize(vNormal), vec3(0.3, 0.9, -0.3)), 0.0) * (0.4 + 0.6 * lit) + 0.3;
    float fog = clamp(length(uCameraPos - vWorld) / 120.0, 0.0, 1.0);
    oColor = vec4(mix(vColor.rgb * light * texture(uDetail, vDetailUv).r, vec3(0.8), fog), vColor.a);
}
)";

// Reads the instance's matrix exactly as the mesh program does and skips its fifth texel, the
// colour. It takes attributes 0 and 3 from the same vertex layout, so both passes can share a
// mesh's buffers.
const char* rawShadowVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 3) in float aCopy;
uniform mat4 uViewProj;
uniform samplerBuffer uInstances;
uniform int uFirstInstance;
void main() {
    int i = (uFirstInstance + int(aCopy)) * 5;
    mat4 m = mat4(texelFetch(uInstances, i), texelFetch(uInstances, i + 1), texelFetch(uInstances, i + 2),
                  texelFetch(uInstances, i + 3));
    gl_Position = uViewProj * (m * vec4(aPos, 1.0));
}
)";

// Empty because the depth value is written without a fragment output, and the shadow framebuffer
// has no colour attachment.
const char* rawShadowFs = R"(#version 330 core
void main() {}
)";

// Builds one triangle from the vertex number without a vertex buffer: 0, 1 and 2 give (-1, -1),
// (3, -1) and (-1, 3), which covers the whole screen once clipped. With z equal to w the depth
// comes out as exactly 1, the far plane, and `vFar` is the world point there.
const char* rawSkyVs = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec3 vFar;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
    vFar = far.xyz / far.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Grey where the direction is level or points down, blue straight up. At a height of 0.5 the mix
// is (0.55, 0.65, 0.85).
const char* rawSkyFs = R"(#version 330 core
in vec3 vFar;
out vec4 oColor;
void main() {
    oColor = vec4(mix(vec3(0.8), vec3(0.3, 0.5, 0.9), clamp(normalize(vFar).y, 0.0, 1.0)), 1.0);
}
)";

// Shared by lines, ribbons, billboards and UI quads. The matrix makes the difference: the camera's
// for effects, a pixel projection for the UI.
const char* rawColorVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Fades colour and alpha together with distance from the middle of the quad: full strength up to
// 0.45 of the way to an edge, half strength from the edge outwards. Lines have a uv of (0, 0), a
// corner, and so come out at half.
const char* rawColorFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
void main() {
    oColor = vColor * (1.0 - smoothstep(0.45, 1.0, length(vUv * 2.0 - 1.0)) * 0.5);
}
)";

// Read by the GPU as three, two and four floats at the offsets given in `RawDynamic::Create`, so a
// change here has to be matched there and in the inputs of `rawColorVs`.
struct RawVertex {
    Vector3 position;
    Vector2 uv;
    Color color;
};

// A buffer's storage is made anew only when it grows; otherwise it is written in place.
void RawUpload(GLenum target, GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
    // The buffer stays bound to `target` afterwards. For an index buffer that binding belongs to
    // the current vertex array, so callers bind theirs first.
    glBindBuffer(target, buffer);
    if (bytes > capacity) {
        // Doubling keeps slow growth from remaking the storage each time: with 1000 bytes held, a
        // need of 1200 makes 2000, while a need of 5000 makes 5000.
        capacity = std::max(bytes, capacity * 2);
        glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

// Vertices of one kind (billboards, ribbons, lines or UI quads) refilled every frame; billboards
// and UI quads share one index buffer of quads, ribbons have their own.
struct RawDynamic {
    // Zero handles mean that `Create` has not run. The two byte counts are the GPU storage held,
    // not the amount in use, and belong to `RawUpload`.
    GLuint vao = 0, vbo = 0, ibo = 0;
    size_t vboBytes = 0, iboBytes = 0;
    std::vector<RawVertex> vertices;
    std::vector<uint16_t> indices;

    // Zero asks for an index buffer of its own. The vertex array records the index buffer bound
    // while it is current and, for each attribute, the vertex buffer bound at the pointer call, so
    // both must be bound first.
    void Create(GLuint sharedIndices) {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        if (sharedIndices)
            ibo = sharedIndices;
        else
            glGenBuffers(1, &ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(RawVertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(RawVertex),
                              reinterpret_cast<void*>(offsetof(RawVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(RawVertex),
                              reinterpret_cast<void*>(offsetof(RawVertex, color)));
        // Unbound so that a later index buffer binding cannot replace the one recorded here.
        glBindVertexArray(0);
    }
    // Takes the corners in order round the quad. Quad k must occupy vertices 4k to 4k + 3, since
    // the shared index buffer is laid out that way.
    void Quad(const RawVertex& a, const RawVertex& b, const RawVertex& c, const RawVertex& d) {
        vertices.insert(vertices.end(), {a, b, c, d});
    }
    // Leaves the vertex array bound for the draw call that follows. With its own indices it also
    // lengthens `indices` by eight, so a caller has to take the number to draw beforehand.
    void Upload(bool ownIndices) {
        glBindVertexArray(vao);
        RawUpload(GL_ARRAY_BUFFER, vbo, vboBytes, vertices.data(), vertices.size() * sizeof(RawVertex));
        if (ownIndices) {
            indices.resize(indices.size() + 8, 0);  // past the last index drawn, as the renderer's
            RawUpload(GL_ELEMENT_ARRAY_BUFFER, ibo, iboBytes, indices.data(),
                      indices.size() * sizeof(uint16_t));
        }
    }
};

class RawGl {
public:
    int drawCalls = 0;

    RawGl() {
        mesh = RawProgram(rawMeshVs, rawMeshFs);
        shadow = RawProgram(rawShadowVs, rawShadowFs);
        sky = RawProgram(rawSkyVs, rawSkyFs);
        color = RawProgram(rawColorVs, rawColorFs);
        // Fixes the texture units once: instances on 3, shadow map on 1, detail on 2, the units
        // `Draw` binds. A uniform is set on the program in use, hence the switch for each.
        for (GLuint p : {mesh, shadow}) {
            glUseProgram(p);
            glUniform1i(glGetUniformLocation(p, "uInstances"), 3);
        }
        glUseProgram(mesh);
        glUniform1i(glGetUniformLocation(mesh, "uShadowMap"), 1);
        glUniform1i(glGetUniformLocation(mesh, "uDetail"), 2);
        glUseProgram(0);
        glGenBuffers(1, &instanceVbo);
        glGenTextures(1, &instanceTexture);
        // The core profile needs a vertex array bound for any draw, even for the sky, which has no
        // attributes.
        glGenVertexArrays(1, &emptyVao);
        // Every quad's two triangles, 0-1-2 and 0-2-3, for as many quads as 16-bit indices reach.
        std::vector<uint16_t> quads;
        // The last quad starts at 16383 × 4 = 65532 and ends at vertex 65535, the largest 16-bit
        // index.
        for (uint32_t q = 0; q < 16384; ++q)
            for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) quads.push_back(static_cast<uint16_t>(q * 4 + i));
        glGenBuffers(1, &quadIbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(uint16_t)),
                     quads.data(), GL_STATIC_DRAW);
        // The quad indices must exist by now: passing a zero handle would give these two empty
        // index buffers of their own.
        billboards.Create(quadIbo);
        ui.Create(quadIbo);
        ribbons.Create(0);
        lines.Create(0);
        std::vector<uint8_t> grain(64 * 64 * 4);
        // Values stay within 200 to 255, so the texture darkens the colour by about a fifth at
        // most. Byte 0 gives 200 and byte 1 gives 200 + 7919 % 56 = 223.
        for (size_t i = 0; i < grain.size(); ++i) grain[i] = static_cast<uint8_t>(200 + (i * 7919 % 56));
        glGenTextures(1, &detail);
        glBindTexture(GL_TEXTURE_2D, detail);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, grain.data());
        // The minifying filter set next reads mipmap levels, and without them the texture would be
        // incomplete and could not be sampled.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        // Names alone; `DrawShadowMap` allocates the depth storage and attaches it once it knows
        // the size.
        glGenFramebuffers(1, &shadowFbo);
        glGenTextures(1, &shadowMap);
    }

    /// Draws `f` (its queue filled) into the default framebuffer, and its casters into the shadow
    /// map after the view, as the renderer does.
    void Draw(const FrameList& f) {
        drawCalls = 0;
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        // Front faces are clockwise here, the opposite of GL's default. With culling on, the
        // default would remove the visible side of the meshes.
        glFrontFace(GL_CW);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // One upload holds the instances of both the view and the shadow pass; groups pick theirs
        // by `first`. The shaders read five texels of 16 bytes for each, so a `FrameInstance` has
        // to be 80 bytes.
        RawUpload(GL_TEXTURE_BUFFER, instanceVbo, instanceBytes, f.instances.data(),
                  f.instances.size() * sizeof(FrameInstance));
        glActiveTexture(GL_TEXTURE3);
        glBindTexture(GL_TEXTURE_BUFFER, instanceTexture);
        glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, instanceVbo);
        glActiveTexture(GL_TEXTURE1);
        // The shadow pass comes last, so the view samples the map left by the previous `Draw`. The
        // first one has no map yet, which the warm-up takes care of.
        glBindTexture(GL_TEXTURE_2D, shadowMap);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, detail);
        // Back to unit 0, so that a texture bound later, as when the shadow map is resized, does
        // not displace the ones set up here.
        glActiveTexture(GL_TEXTURE0);

        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, f.width, f.height);
        glClearColor(0.5f, 0.6f, 0.8f, 1);
        // Clearing depth obeys the depth mask, so writing has to be on first.
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(mesh);
        glUniformMatrix4fv(glGetUniformLocation(mesh, "uViewProj"), 1, GL_FALSE, f.camera.viewProj.Data());
        glUniformMatrix4fv(glGetUniformLocation(mesh, "uShadowViewProj"), 1, GL_FALSE,
                           f.shadowViewProj.Data());
        glUniform3f(glGetUniformLocation(mesh, "uCameraPos"), f.camera.position.x, f.camera.position.y,
                    f.camera.position.z);
        const GLint meshFirst = glGetUniformLocation(mesh, "uFirstInstance");
        // Starts out true when the camera shows no sky, which turns off both places that would
        // draw it.
        bool skyDrawn = !f.camera.sky;
        for (const InstanceGroup& g : f.groups) {
            const bool blend = g.shader->transparent;
            // The sky goes in just before the first transparent group: after the opaque ones, so
            // that hidden sky pixels fail the depth test, and before blending, so that glass-like
            // surfaces mix with it. This counts on the groups being ordered opaque first.
            if (blend && !skyDrawn) DrawSky(f), skyDrawn = true;
            if (blend) glEnable(GL_BLEND), glDepthMask(GL_FALSE);
            // Set again for each group because the sky may have put its own program in use.
            glUseProgram(mesh);
            DrawGroup(g, meshFirst);
            if (blend) glDisable(GL_BLEND), glDepthMask(GL_TRUE);
        }
        if (!skyDrawn) DrawSky(f);
        DrawEffects(f);
        DrawUi(f);
        // Last, as it needs the depth writes and depth test that the effects and the UI switch
        // back on when they finish.
        if (f.shadows) DrawShadowMap(f);
        glBindVertexArray(0);
    }

private:
    // `vertices` and `indices` are the counts for a single copy of the mesh; the buffers hold
    // `copies` times as many.
    struct Batch {
        GLuint vao = 0, vbo = 0, ibo = 0;
        uint32_t copies = 0, vertices = 0;
        GLsizei indices = 0;
    };

    GLuint mesh = 0, shadow = 0, sky = 0, color = 0;
    GLuint instanceVbo = 0, instanceTexture = 0, emptyVao = 0, quadIbo = 0, detail = 0;
    GLuint shadowFbo = 0, shadowMap = 0;
    int shadowMapSize = 0;
    size_t instanceBytes = 0;
    // Keyed by the mesh's address and not rebuilt when its contents change, so a mesh has to stay
    // in place and unaltered between draws.
    std::unordered_map<const Mesh*, Batch> batches;
    RawDynamic billboards, ribbons, lines, ui;

    // The renderer's batch layout: copies of the mesh side by side, each vertex tagged with its
    // copy, and the copies' 16-bit indices with a few spare after them.
    Batch& BatchFor(const Mesh& m, uint32_t count) {
        Batch& b = batches[&m];
        // Rounding up to a power of two keeps a slowly growing group from rebuilding its buffers
        // each time: 200 instances ask for 256 copies, unless the mesh's limit per draw is lower.
        // A batch that already has enough copies is reused, even by a smaller group.
        const uint32_t copies = std::min(InstancesPerDraw(m), std::bit_ceil(std::max(count, 1u)));
        if (b.vao && b.copies >= copies) return b;
        if (!b.vao) {
            glGenVertexArrays(1, &b.vao);
            glGenBuffers(1, &b.vbo);
            glGenBuffers(1, &b.ibo);
        }
        b.copies = copies;
        b.vertices = static_cast<uint32_t>(m.positions.size());
        b.indices = static_cast<GLsizei>(m.indices.size());
        std::vector<float> vertices;
        std::vector<uint16_t> indices;
        for (uint32_t copy = 0; copy < copies; ++copy) {
            for (size_t i = 0; i < m.positions.size(); ++i) {
                // A mesh short of normals gets ones pointing up, and missing uvs become zero, so
                // the vertex layout is the same for each mesh.
                Vector3 p = m.positions[i], n = i < m.normals.size() ? m.normals[i] : Vector3{0, 1, 0};
                Vector2 t = i < m.uvs.size() ? m.uvs[i] : Vector2{};
                vertices.insert(vertices.end(),
                                {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y, static_cast<float>(copy)});
            }
            // Shifts the indices to the copy's own vertices: with 100 vertices a copy, index 5 of
            // copy 2 becomes 205. The result must fit in 16 bits, which rests on the limit from
            // `InstancesPerDraw`.
            for (uint32_t i : m.indices) indices.push_back(static_cast<uint16_t>(copy * b.vertices + i));
        }
        indices.resize(indices.size() + 8, 0);
        glBindVertexArray(b.vao);
        glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                     vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)),
                     indices.data(), GL_STATIC_DRAW);
        // Nine floats, 36 bytes: position at 0, normal at 12, uv at 24 and the copy number at 32.
        // The attribute numbers match the locations in the mesh and shadow shaders.
        const GLsizei stride = 9 * sizeof(float);
        for (GLuint a = 0; a < 4; ++a) glEnableVertexAttribArray(a);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
        return b;
    }

    // Serves both passes: the caller has put the program in use and passes the location of that
    // program's `uFirstInstance`.
    void DrawGroup(const InstanceGroup& g, GLint firstInstance) {
        Batch& b = BatchFor(*g.mesh, g.count);
        glBindVertexArray(b.vao);
        // A group larger than the batch takes several draws. With 200 instances and 64 copies they
        // cover 64, 64, 64 and 8. The shader adds the copy number to `first + done`, so copy 3 of
        // the second draw reads instance `first + 67`.
        for (uint32_t done = 0; done < g.count; done += b.copies) {
            const uint32_t n = std::min(b.copies, g.count - done);
            glUniform1i(firstInstance, static_cast<GLint>(g.first + done));
            // The vertex range ends at the last copy in use, so a partly filled draw does not
            // claim the vertices of the idle copies.
            glDrawRangeElements(GL_TRIANGLES, 0, n * b.vertices - 1, static_cast<GLsizei>(n) * b.indices,
                                GL_UNSIGNED_SHORT, nullptr);
            ++drawCalls;
        }
    }

    void DrawSky(const FrameList& f) {
        glUseProgram(sky);
        glUniformMatrix4fv(glGetUniformLocation(sky, "uInvViewProj"), 1, GL_FALSE,
                           f.camera.viewProj.Inverse().Data());
        // The triangle lies at depth 1, equal to the cleared value, so the usual strict test would
        // reject it everywhere.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        // The triangle's corners run counter-clockwise, which counts as a back face here, so
        // culling would remove it.
        glDisable(GL_CULL_FACE);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++drawCalls;
        glEnable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);
    }

    void DrawShadowMap(const FrameList& f) {
        // Storage is made on first use, since the stored size starts at zero, and again when the
        // size changes.
        if (shadowMapSize != f.shadowMapSize) {
            shadowMapSize = f.shadowMapSize;
            glBindTexture(GL_TEXTURE_2D, shadowMap);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowMapSize, shadowMapSize, 0,
                         GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            // The mesh shader samples through `sampler2DShadow`, which needs the comparison
            // switched on to get a lit fraction instead of a raw depth.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
            // There is no colour attachment, so drawing and reading colour are turned off; older
            // GL rules treat the framebuffer as incomplete otherwise.
            glDrawBuffer(GL_NONE);
            glReadBuffer(GL_NONE);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, shadowMapSize, shadowMapSize);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depth slightly away from the light, more so on steep surfaces, so that
        // a lit surface does not shadow itself in stripes.
        glPolygonOffset(1.5f, 3.0f);
        glUseProgram(shadow);
        // The light's matrix takes the camera's place here. The mesh program gets the same one as
        // `uShadowViewProj`, so that its lookups land where the casters were drawn.
        glUniformMatrix4fv(glGetUniformLocation(shadow, "uViewProj"), 1, GL_FALSE, f.shadowViewProj.Data());
        const GLint first = glGetUniformLocation(shadow, "uFirstInstance");
        for (const InstanceGroup& g : f.shadowGroups) DrawGroup(g, first);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, f.width, f.height);
    }

    void DrawEffects(const FrameList& f) {
        // The list points to the queue instead of holding its contents, so the queue must be
        // filled at the time of drawing, not just when the list was built.
        const DrawQueue& q = *f.queue;
        const Vector3 right = f.camera.right, up = f.camera.up;
        billboards.vertices.clear();
        for (const Billboard& b : q.billboards) {
            // Half the size along the camera's own axes, which keeps the quad facing the viewer
            // from wherever it is seen.
            Vector3 r = right * (b.size * 0.5f), u = up * (b.size * 0.5f);
            billboards.Quad({b.position - r - u, {0, 0}, b.color}, {b.position - r + u, {0, 1}, b.color},
                            {b.position + r + u, {1, 1}, b.color}, {b.position + r - u, {1, 0}, b.color});
        }
        ribbons.vertices.clear();
        ribbons.indices.clear();
        for (size_t k = 0; k < q.ribbonStarts.size(); ++k) {
            const size_t begin = q.ribbonStarts[k];
            // A ribbon ends where the next one starts, and the last ends with the points.
            const size_t end = k + 1 < q.ribbonStarts.size() ? q.ribbonStarts[k + 1] : q.ribbonPoints.size();
            // Fewer than two points make no segment.
            if (end < begin + 2) continue;
            for (size_t i = begin; i < end; ++i) {
                const RibbonPoint& p = q.ribbonPoints[i];
                // Taken before the point's two vertices go in. As it has 16 bits, the ribbons of a
                // frame may have at most 32,768 points together.
                const auto base = static_cast<uint16_t>(ribbons.vertices.size());
                ribbons.vertices.push_back({p.position - right * (p.width * 0.5f), {0, 0}, p.color});
                ribbons.vertices.push_back({p.position + right * (p.width * 0.5f), {0, 1}, p.color});
                if (i + 1 < end)
                    for (uint16_t j : {0, 1, 3, 0, 3, 2})
                        ribbons.indices.push_back(static_cast<uint16_t>(base + j));
            }
        }
        lines.vertices.clear();
        for (const DebugLine& l : q.lines)
            lines.vertices.insert(lines.vertices.end(), {{l.from, {}, l.color}, {l.to, {}, l.color}});

        glUseProgram(color);
        glUniformMatrix4fv(glGetUniformLocation(color, "uViewProj"), 1, GL_FALSE, f.camera.viewProj.Data());
        // Lines go before blending is switched on, so they are opaque and write depth, and the
        // effects after them are hidden behind them.
        if (!lines.vertices.empty()) {
            lines.Upload(false);
            glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines.vertices.size()));
            ++drawCalls;
        }
        // Ribbons and billboards show from both sides, whatever their winding.
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // Effects are still tested against the scene's depth but leave none of their own, so
        // overlapping particles blend instead of cutting each other out.
        glDepthMask(GL_FALSE);
        if (!ribbons.indices.empty()) {
            // Taken before `Upload` pads the indices, or the eight spare zeros would be drawn too.
            const auto count = static_cast<GLsizei>(ribbons.indices.size());
            ribbons.Upload(true);
            glDrawRangeElements(GL_TRIANGLES, 0, static_cast<GLuint>(ribbons.vertices.size() - 1), count,
                                GL_UNSIGNED_SHORT, nullptr);
            ++drawCalls;
        }
        if (!billboards.vertices.empty()) {
            billboards.Upload(false);
            // Six indices a billboard from the shared buffer, which reaches as far as 16,384 of
            // them; the 600 of a frame use 3600 indices.
            glDrawRangeElements(GL_TRIANGLES, 0, static_cast<GLuint>(billboards.vertices.size() - 1),
                                static_cast<GLsizei>(q.billboards.size() * 6), GL_UNSIGNED_SHORT, nullptr);
            ++drawCalls;
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
    }

    void DrawUi(const FrameList& f) {
        const DrawQueue& q = *f.queue;
        if (q.uiQuads.empty()) return;
        ui.vertices.clear();
        for (const UiQuad& u : q.uiQuads) {
            RawVertex v[4];
            for (int i = 0; i < 4; ++i) v[i] = {{u.corners[i].x, u.corners[i].y, 0}, u.uv[i], u.color};
            ui.Quad(v[0], v[1], v[2], v[3]);
        }
        ui.Upload(false);
        // Maps x from 0 to the width and y from 0 to the height onto the screen, so corners can be
        // given in pixels.
        Matrix4x4 pixels =
            Matrix4x4::Orthographic(0, static_cast<float>(f.width), 0, static_cast<float>(f.height), -1, 1);
        glUseProgram(color);
        glUniformMatrix4fv(glGetUniformLocation(color, "uViewProj"), 1, GL_FALSE, pixels.Data());
        // The UI lies over the scene whatever its depth. Turning the test off also stops depth
        // writes.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // Batches count in quads of four vertices and six two-byte indices. One with `first` 10
        // and `count` 5 spans vertices 40 to 59 and draws 30 indices from byte 120. Separate draws
        // are kept so that the number of calls matches the batches.
        for (const UiBatch& b : f.uiBatches) {
            glDrawRangeElements(
                GL_TRIANGLES, b.first * 4, (b.first + b.count) * 4 - 1, static_cast<GLsizei>(b.count * 6),
                GL_UNSIGNED_SHORT,
                reinterpret_cast<void*>(static_cast<uintptr_t>(b.first) * 6 * sizeof(uint16_t)));
            ++drawCalls;
        }
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
    }
};

// The floor's frames: the engine builds the two frame lists of the walk (a step forward, a step
// back) once; then each frame is drawn from one of them straight through GL, timed as the
// renderer is.
void MeasureRaw(benchmark::State& state, Engine& engine, const std::vector<SceneObject*>& enemies) {
    DrawQueue& q = engine.Service<DrawQueue>();
    FrameList lists[2];
    for (int k = 0; k < 2; ++k) {
        // The walk changes the scene itself: list 0 is built after the step forward, list 1 after
        // the step back, which leaves the enemies where they started.
        Walk(enemies, k);
        FillQueue(q, static_cast<float>(k));
        BuildFrameList(engine, 540, 960, lists[k]);
        q.Clear();
    }
    std::unique_ptr<RawGl> raw;
    try {
        // Shader failures are thrown from the constructor; as a pointer, the object can be made
        // inside the `try` and used after it.
        raw = std::make_unique<RawGl>();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    for (int i = 0; i < 2; ++i) {  // warm-up: buffers reach their size
        FillQueue(q, static_cast<float>(i));
        raw->Draw(lists[i]);
        q.Clear();
    }
    uint64_t allocs = 0, driverAllocs = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The queue was cleared, so it is refilled with the same `t` as the list of this parity
        // was built with. The list's UI batches index its quads and have to find as many as they
        // did then.
        FillQueue(q, static_cast<float>(frames % 2));
        uint64_t before = Bench::AllocationCount(), driverBefore = Bench::DriverAllocationCount();
        state.ResumeTiming();
        raw->Draw(lists[frames % 2]);
        state.PauseTiming();
        allocs += Bench::AllocationCount() - before;
        driverAllocs += Bench::DriverAllocationCount() - driverBefore;
        ++frames;
        // Completes the GL work outside the timed span, so that it does not spill into the next
        // frame.
        glFinish();
        q.Clear();
        state.ResumeTiming();
    }
    auto perFrame = [&](uint64_t n) {
        return frames ? static_cast<double>(n) / static_cast<double>(frames) : 0;
    };
    state.counters["draw_calls"] = raw->drawCalls;
    state.counters["allocs_per_frame"] = perFrame(allocs);
    state.counters["driver_allocs_per_frame"] = perFrame(driverAllocs);
    // The scene does not run in this loop, so this counts what else is allocated during the draw,
    // such as vectors that still grow.
    state.counters["engine_allocs_per_frame"] = perFrame(allocs - driverAllocs);
}

// ---------- the scenes ----------

// 200 enemies sharing one mesh, 100 projectiles, a plane, a light; the enemies are returned.
std::vector<SceneObject*> MakeGameplayScene(Engine& engine) {
    Scene& scene = engine.ActiveScene();
    SceneObject* cam = scene.CreateObject("Camera");
    cam->SetLocalPosition({0, 8, -10});
    cam->LookAt({0, 0, 10});
    cam->AddComponent<Camera>();
    scene.CreateObject("Sun")->AddComponent<Light>();
    scene.CreateObject("Ground")->AddComponent<MeshRenderer>()->SetMesh("Plane");
    std::vector<SceneObject*> enemies;
    for (int i = 0; i < 200; ++i) {  // enemies: one shared body mesh, a colour each
        SceneObject* o = scene.CreateObject("Enemy");
        enemies.push_back(o);
        // Rows of 20, ten deep; the integer division gives the row, so enemy 45 stands at x = -5,
        // z = 7.
        o->SetLocalPosition({(i % 20) - 10.0f, 1, 5.0f + i / 20});
        auto* r = o->AddComponent<MeshRenderer>();
        r->SetMesh("Capsule");
        // Hues spread over the whole circle. The colour belongs to the instance, so differing
        // colours need no second mesh.
        r->material.color = Color::HSVToRGB(i / 200.0f, 0.6f, 0.9f);
    }
    for (int i = 0; i < 100; ++i) {  // projectiles
        SceneObject* o = scene.CreateObject("Bullet");
        o->SetLocalPosition({(i % 10) - 5.0f, 1.5f, 2.0f + i / 10});
        o->SetLocalScale({0.1f, 0.1f, 0.3f});
        o->AddComponent<MeshRenderer>()->SetMesh("Sphere");
    }
    return enemies;
}

// Level 1 with 30 runners on its lanes, posed; the runners are returned (none if it does not load).
std::vector<SceneObject*> MakeBattlefieldScene(benchmark::State& state, Engine& engine) {
    engine.GetLog().SetEcho(false);
    // Has to come before `Get<Resources>` below, which finds the service added here.
    engine.AddService(std::make_unique<Resources>(DefaultAssetRoot(), engine.GetLog()));
    Quillfern::Gravelin::ApplyBattlefieldLayers(engine);
    Resources& r = *engine.Get<Resources>();
    auto level = r.Load<TemplateAsset>("Prefabs/Levels/Level01");
    auto runner = r.Load<TemplateAsset>("Prefabs/Enemies/Runner");
    std::vector<SceneObject*> runners;
    // The empty vector tells the caller not to measure, while the benchmark itself is already
    // marked as skipped.
    if (!level || !runner) {
        state.SkipWithError("level 1 or the runner does not load");
        return runners;
    }
    Instantiate(engine, *level->Root());
    for (int i = 0; i < 30; ++i)  // two lanes, 15 deep
        runners.push_back(Instantiate(engine, *runner->Root(),
                                      {i % 2 ? 6.0f : -6.0f, 0, 12.0f + static_cast<float>(i / 2) * 2.5f},
                                      Quaternion::Euler(0, 180, 0)));
    for (int i = 0; i < 10; ++i) engine.Frame(1.0f / 60.0f);  // cameras placed, animators posed
    return runners;
}

void BM_RenderGameplayFrame(benchmark::State& state) {
    // Opened first because the renderer needs a GL context, and therefore destroyed last, after
    // the engine.
    auto window = OpenWindow(state);
    if (!window) return;
    RegisterEngineTypes();
    Engine engine;
    // The same size as the window and as the one passed to `BuildFrameList`, so that the list
    // built alone matches the frame drawn.
    engine.GetScreen().SetSize(540, 960);
    Renderer& renderer = Renderer::Install(engine, std::make_unique<GlRenderer>());
    std::vector<SceneObject*> enemies = MakeGameplayScene(engine);
    Measure(state, engine, renderer, *window, enemies);
}
BENCHMARK(BM_RenderGameplayFrame)->Unit(benchmark::kMillisecond);

void BM_RawGlGameplayFrame(benchmark::State& state) {
    auto window = OpenWindow(state);
    if (!window) return;
    RegisterEngineTypes();
    Engine engine;
    engine.GetScreen().SetSize(540, 960);
    // No renderer is installed here: the engine just supplies the scene and the frame lists, and
    // `MeasureRaw` draws.
    std::vector<SceneObject*> enemies = MakeGameplayScene(engine);
    MeasureRaw(state, engine, enemies);
}
BENCHMARK(BM_RawGlGameplayFrame)->Unit(benchmark::kMillisecond);

void BM_RenderBattlefield(benchmark::State& state) {
    auto window = OpenWindow(state);
    if (!window) return;
    Quillfern::Gravelin::RegisterGameTypes();
    Engine engine;
    engine.GetScreen().SetSize(540, 960);
    Renderer& renderer = Renderer::Install(engine, std::make_unique<GlRenderer>());
    std::vector<SceneObject*> runners = MakeBattlefieldScene(state, engine);
    if (!runners.empty()) Measure(state, engine, renderer, *window, runners);
}
BENCHMARK(BM_RenderBattlefield)->Unit(benchmark::kMillisecond);

void BM_RawGlBattlefield(benchmark::State& state) {
    auto window = OpenWindow(state);
    if (!window) return;
    Quillfern::Gravelin::RegisterGameTypes();
    Engine engine;
    engine.GetScreen().SetSize(540, 960);
    std::vector<SceneObject*> runners = MakeBattlefieldScene(state, engine);
    // `RawGl` lives inside this call, so its GL work is done while the window is still open.
    if (!runners.empty()) MeasureRaw(state, engine, runners);
}
BENCHMARK(BM_RawGlBattlefield)->Unit(benchmark::kMillisecond);

}  // namespace
