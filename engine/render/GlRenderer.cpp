#include "engine/render/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawQueue.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"

namespace Gv {

namespace {

// ---------- shader sources ----------

const char* meshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aM0;
layout(location = 4) in vec4 aM1;
layout(location = 5) in vec4 aM2;
layout(location = 6) in vec4 aM3;
layout(location = 7) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    mat4 m = mat4(aM0, aM1, aM2, aM3);
    // Inverse transpose of a rotation-times-scale matrix: divide by each axis's squared scale.
    vec3 scale2 = vec3(dot(aM0.xyz, aM0.xyz), dot(aM1.xyz, aM1.xyz), dot(aM2.xyz, aM2.xyz));
    vNormal = mat3(m) * (aNormal / max(scale2, vec3(1e-12)));
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * (m * vec4(aPos, 1.0));
}
)";

const char* meshFs = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform int uLit;
uniform int uUseTexture;
uniform sampler2D uTexture;
uniform vec3 uLightDir;   // the direction the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 oColor;
void main() {
    vec4 c = vColor;
    if (uUseTexture == 1) c *= texture(uTexture, vUv);
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        float diffuse = max(dot(n, -uLightDir), 0.0);
        // Sky above, ground bounce below: keeps unlit sides readable.
        vec3 ambient = uAmbient * mix(0.55, 1.0, 0.5 + 0.5 * n.y);
        c.rgb *= ambient + uLightColor * diffuse;
    }
    oColor = c;
}
)";

const char* colorVs = R"(#version 330 core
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

// uMode: 0 plain colour, 1 soft round particle, 2 textured, 3 ribbon (soft edges across).
const char* colorFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform int uMode;
uniform sampler2D uTexture;
out vec4 oColor;
void main() {
    vec4 c = vColor;
    if (uMode == 1) {
        float d = length(vUv * 2.0 - 1.0);
        c.a *= 1.0 - smoothstep(0.45, 1.0, d);
    } else if (uMode == 2) {
        c *= texture(uTexture, vUv);
    } else if (uMode == 3) {
        c.a *= 1.0 - smoothstep(0.6, 1.0, abs(vUv.y * 2.0 - 1.0));
    }
    if (c.a <= 0.0) discard;
    oColor = c;
}
)";

// A quad over uRect (0..1 of the target, origin bottom left) from the vertex index alone.
const char* blitVs = R"(#version 330 core
uniform vec4 uRect;
out vec2 vUv;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
    vUv = corner;
    vec2 p = uRect.xy + corner * uRect.zw;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// With uOutline on: the texture drawn over an outline of uOutlineColor that reaches uOutlineSize
// texels out from its opaque pixels (the strongest alpha found on two rings of 16 samples).
const char* blitFs = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform int uOutline;
uniform vec4 uOutlineColor;
uniform float uOutlineSize;
out vec4 oColor;
void main() {
    vec4 c = texture(uTexture, vUv) * uColor;
    if (uOutline == 1 && uOutlineSize > 0.0) {
        vec2 texel = 1.0 / vec2(textureSize(uTexture, 0));
        float reach = 0.0;
        for (int i = 0; i < 16; ++i) {
            float a = 6.2831853 * float(i) / 16.0;
            vec2 dir = vec2(cos(a), sin(a)) * texel * uOutlineSize;
            reach = max(reach, texture(uTexture, vUv + dir).a);
            reach = max(reach, texture(uTexture, vUv + dir * 0.5).a);
        }
        float oa = uOutlineColor.a * reach;
        float outA = c.a + oa * (1.0 - c.a);
        vec3 rgb = outA > 0.0 ? (c.rgb * c.a + uOutlineColor.rgb * oa * (1.0 - c.a)) / outA : vec3(0.0);
        c = vec4(rgb, outA);
    }
    oColor = c;
}
)";

GLuint Compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[2048];
        glGetShaderInfoLog(s, sizeof info, nullptr, info);
        throw std::runtime_error(std::string("GL shader does not compile: ") + info);
    }
    return s;
}

struct Program {
    GLuint id = 0;
    void Build(const char* vs, const char* fs) {
        GLuint v = Compile(GL_VERTEX_SHADER, vs), f = Compile(GL_FRAGMENT_SHADER, fs);
        id = glCreateProgram();
        glAttachShader(id, v);
        glAttachShader(id, f);
        glLinkProgram(id);
        glDeleteShader(v);
        glDeleteShader(f);
        GLint ok = 0;
        glGetProgramiv(id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char info[2048];
            glGetProgramInfoLog(id, sizeof info, nullptr, info);
            throw std::runtime_error(std::string("GL program does not link: ") + info);
        }
    }
    GLint U(const char* name) const { return glGetUniformLocation(id, name); }
};

struct ColorVertex {
    Vector3 position;
    Vector2 uv;
    Color color;
};

// Per-instance data: the model matrix's four columns and the colour.
struct Instance {
    float model[16];
    Color color;
};

// A vertex + index buffer pair refilled every frame; capacity kept.
struct DynamicBatch {
    GLuint vao = 0, vbo = 0, ibo = 0;
    size_t vboBytes = 0, iboBytes = 0;
    std::vector<ColorVertex> vertices;
    std::vector<uint32_t> indices;

    void Create() {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ibo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ColorVertex),
                              reinterpret_cast<void*>(offsetof(ColorVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ColorVertex),
                              reinterpret_cast<void*>(offsetof(ColorVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ColorVertex),
                              reinterpret_cast<void*>(offsetof(ColorVertex, color)));
        glBindVertexArray(0);
    }
    void Destroy() {
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
        glDeleteVertexArrays(1, &vao);
    }
    void Clear() {
        vertices.clear();
        indices.clear();
    }
    /// Adds a quad of four vertices (two triangles 0-1-2, 0-2-3).
    void Quad(const ColorVertex& a, const ColorVertex& b, const ColorVertex& c, const ColorVertex& d) {
        auto base = static_cast<uint32_t>(vertices.size());
        vertices.push_back(a);
        vertices.push_back(b);
        vertices.push_back(c);
        vertices.push_back(d);
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
    }
    void Upload() {
        glBindVertexArray(vao);
        Fill(GL_ARRAY_BUFFER, vbo, vboBytes, vertices.data(), vertices.size() * sizeof(ColorVertex));
        Fill(GL_ELEMENT_ARRAY_BUFFER, ibo, iboBytes, indices.data(), indices.size() * sizeof(uint32_t));
    }
    static void Fill(GLenum target, GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
        glBindBuffer(target, buffer);
        if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
        // Fresh storage each frame, so the driver need not wait for the last frame's draws.
        glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
        if (bytes) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
    }
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    uint32_t version = 0;
};

struct GpuTexture {
    GLuint id = 0;
    uint32_t version = 0;
    int width = 0, height = 0;
    FilterMode filter = FilterMode::Bilinear;
    bool mipmaps = false;
};

class GlTarget final : public RenderTarget {
public:
    GlTarget(int w, int h, int depthBits) : RenderTarget(w, h) {
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenTextures(1, &color);
        glBindTexture(GL_TEXTURE_2D, color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        if (depthBits > 0) {
            glGenRenderbuffers(1, &depth);
            glBindRenderbuffer(GL_RENDERBUFFER, depth);
            glRenderbufferStorage(GL_RENDERBUFFER,
                                  depthBits > 24 ? GL_DEPTH_COMPONENT32 : GL_DEPTH_COMPONENT24, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        }
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            throw std::runtime_error("render target of " + std::to_string(w) + "x" + std::to_string(h) +
                                     " is incomplete");
    }
    ~GlTarget() override {
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
    }
    GLuint fbo = 0, color = 0, depth = 0;
};

GLuint FboOf(RenderTarget* t) {
    return t ? static_cast<GlTarget*>(t)->fbo : 0;
}

void StoreColumns(const Matrix4x4& m, float* out) {
    std::memcpy(out, m.Data(), sizeof(float) * 16);
}

}  // namespace

struct GlRenderer::Impl {
    Program mesh, color, blit;
    GLint meshViewProj, meshLit, meshUseTexture, meshTexture, meshLightDir, meshLightColor, meshAmbient;
    GLint colorViewProj, colorMode, colorTexture;
    GLint blitRect, blitTexture, blitColor, blitOutline, blitOutlineColor, blitOutlineSize;
    GLuint emptyVao = 0;
    GLuint instanceVbo = 0;
    size_t instanceBytes = 0;
    GLuint white = 0;  // 1×1 white texture for untextured draws through textured paths

    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::unordered_map<const Image*, GpuTexture> textures;

    struct Item {
        int order;  // shader kind, transparent last
        const Mesh* mesh;
        const Image* image;
        const MeshRenderer* renderer;
    };
    struct Group {
        size_t first, count;
        const Mesh* mesh;
        const Image* image;
        FilterMode filter;
        bool mipmaps;
        const Shader* shader;
    };
    struct UiBatch {
        size_t firstIndex, indexCount;
        const Image* image;
        Rect clip;
    };
    std::vector<Item> items;
    std::vector<Group> groups;
    std::vector<Instance> instances;
    std::vector<UiBatch> uiBatches;
    std::vector<Color32> readBuffer;
    DynamicBatch billboards, ribbons, lines, ui;

    Impl() {
        mesh.Build(meshVs, meshFs);
        color.Build(colorVs, colorFs);
        blit.Build(blitVs, blitFs);
        meshViewProj = mesh.U("uViewProj");
        meshLit = mesh.U("uLit");
        meshUseTexture = mesh.U("uUseTexture");
        meshTexture = mesh.U("uTexture");
        meshLightDir = mesh.U("uLightDir");
        meshLightColor = mesh.U("uLightColor");
        meshAmbient = mesh.U("uAmbient");
        colorViewProj = color.U("uViewProj");
        colorMode = color.U("uMode");
        colorTexture = color.U("uTexture");
        blitRect = blit.U("uRect");
        blitTexture = blit.U("uTexture");
        blitColor = blit.U("uColor");
        blitOutline = blit.U("uOutline");
        blitOutlineColor = blit.U("uOutlineColor");
        blitOutlineSize = blit.U("uOutlineSize");
        glGenVertexArrays(1, &emptyVao);
        glGenBuffers(1, &instanceVbo);
        billboards.Create();
        ribbons.Create();
        lines.Create();
        ui.Create();
        glGenTextures(1, &white);
        glBindTexture(GL_TEXTURE_2D, white);
        const uint8_t px[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }

    ~Impl() {
        for (auto& [m, g] : meshes) {
            glDeleteBuffers(1, &g.vbo);
            glDeleteBuffers(1, &g.ibo);
            glDeleteVertexArrays(1, &g.vao);
        }
        for (auto& [i, t] : textures) glDeleteTextures(1, &t.id);
        billboards.Destroy();
        ribbons.Destroy();
        lines.Destroy();
        ui.Destroy();
        glDeleteBuffers(1, &instanceVbo);
        glDeleteVertexArrays(1, &emptyVao);
        glDeleteTextures(1, &white);
        glDeleteProgram(mesh.id);
        glDeleteProgram(color.id);
        glDeleteProgram(blit.id);
    }

    GpuMesh& MeshFor(const Mesh& m) {
        GpuMesh& g = meshes[&m];
        if (g.vao && g.version == m.version) return g;
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
        }
        g.version = m.version;
        // Interleave position, normal, uv.
        std::vector<float> data;
        data.reserve(m.positions.size() * 8);
        for (size_t i = 0; i < m.positions.size(); ++i) {
            Vector3 p = m.positions[i];
            Vector3 n = i < m.normals.size() ? m.normals[i] : Vector3{0, 1, 0};
            Vector2 t = i < m.uvs.size() ? m.uvs[i] : Vector2{};
            data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y});
        }
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
                     m.indices.data(), GL_STATIC_DRAW);
        g.indexCount = static_cast<GLsizei>(m.indices.size());
        const GLsizei stride = 8 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
        for (GLuint a = 3; a <= 7; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        glBindVertexArray(0);
        return g;
    }

    GLuint TextureFor(const Image* image, FilterMode filter, bool mipmaps) {
        if (!image || image->width <= 0 || image->height <= 0) return white;
        GpuTexture& t = textures[image];
        bool fresh = !t.id;
        if (fresh) glGenTextures(1, &t.id);
        glBindTexture(GL_TEXTURE_2D, t.id);
        if (fresh || t.version != image->version || t.width != image->width || t.height != image->height ||
            t.mipmaps != mipmaps) {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, image->pixels.data());
            if (mipmaps || filter == FilterMode::Trilinear) glGenerateMipmap(GL_TEXTURE_2D);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            t.version = image->version;
            t.width = image->width;
            t.height = image->height;
            t.mipmaps = mipmaps;
            fresh = true;
        }
        if (fresh || t.filter != filter) {
            bool mip = mipmaps || filter == FilterMode::Trilinear;
            GLint mag = filter == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
            GLint min = filter == FilterMode::Point      ? (mip ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST)
                        : filter == FilterMode::Bilinear ? (mip ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR)
                                                         : GL_LINEAR_MIPMAP_LINEAR;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
            t.filter = filter;
        }
        return t.id;
    }

    void DrawMeshes(Engine& engine, const Matrix4x4& viewProj, RenderStats& stats) {
        items.clear();
        for (const MeshRenderer* r : MeshRenderer::All(engine)) {
            const Mesh* m = r->GetMesh();
            if (!m || !r->Enabled() || m->indices.empty()) continue;
            const Shader* s = r->GetShader();
            int order = static_cast<int>(s->kind) + (s->transparent ? 100 : 0);
            const Texture* tex = r->material.texture.Get();
            items.push_back({order, m, tex ? tex->image.get() : nullptr, r});
        }
        if (items.empty()) return;
        std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            if (a.order != b.order) return a.order < b.order;
            if (a.mesh != b.mesh) return a.mesh < b.mesh;
            return a.image < b.image;
        });
        groups.clear();
        instances.resize(items.size());
        for (size_t i = 0; i < items.size(); ++i) {
            const Item& it = items[i];
            if (groups.empty() || groups.back().mesh != it.mesh || groups.back().image != it.image ||
                groups.back().shader->kind != it.renderer->GetShader()->kind) {
                const Texture* tex = it.renderer->material.texture.Get();
                groups.push_back({i, 0, it.mesh, it.image, tex ? tex->filterMode : FilterMode::Bilinear,
                                  tex && tex->mipmaps, it.renderer->GetShader()});
            }
            ++groups.back().count;
            StoreColumns(it.renderer->Object().LocalToWorldMatrix(), instances[i].model);
            instances[i].color = it.renderer->material.color;
        }
        DynamicBatch::Fill(GL_ARRAY_BUFFER, instanceVbo, instanceBytes, instances.data(),
                           instances.size() * sizeof(Instance));

        // Light: the first active directional light, else the default direction.
        const RenderSettings& settings = engine.Service<RenderSettings>();
        Vector3 lightDir = settings.defaultLightDirection.Normalized();
        Color lightColor{1, 0.97f, 0.92f, 1};
        const auto& lights = Light::All(engine);
        if (!lights.empty()) {
            lightDir = lights.front()->Object().Forward();
            lightColor = lights.front()->color * lights.front()->intensity;
        }
        glUseProgram(mesh.id);
        glUniformMatrix4fv(meshViewProj, 1, GL_FALSE, viewProj.Data());
        glUniform3f(meshLightDir, lightDir.x, lightDir.y, lightDir.z);
        glUniform3f(meshLightColor, lightColor.r, lightColor.g, lightColor.b);
        glUniform3f(meshAmbient, settings.ambientLight.r, settings.ambientLight.g, settings.ambientLight.b);
        glUniform1i(meshTexture, 0);
        glActiveTexture(GL_TEXTURE0);
        for (const Group& g : groups) {
            bool blend = g.shader->transparent;
            if (blend) {
                glEnable(GL_BLEND);
                glDepthMask(GL_FALSE);
            }
            glUniform1i(meshLit, g.shader->kind == ShaderKind::Standard ? 1 : 0);
            glUniform1i(meshUseTexture, g.image ? 1 : 0);
            glBindTexture(GL_TEXTURE_2D, TextureFor(g.image, g.filter, g.mipmaps));
            GpuMesh& gm = MeshFor(*g.mesh);
            glBindVertexArray(gm.vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
            const size_t base = g.first * sizeof(Instance);
            for (GLuint c = 0; c < 4; ++c)
                glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                      reinterpret_cast<void*>(base + c * 4 * sizeof(float)));
            glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<void*>(base + offsetof(Instance, color)));
            glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(g.count));
            ++stats.drawCalls;
            stats.instances += static_cast<int>(g.count);
            if (blend) {
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
            }
        }
        glBindVertexArray(0);
    }

    void DrawEffects(const DrawQueue& q, const Camera& cam, const Matrix4x4& viewProj, RenderStats& stats) {
        const SceneObject& co = cam.Object();
        Vector3 camRight = co.Right(), camUp = co.Up(), camPos = co.Position();
        billboards.Clear();
        for (const Billboard& b : q.billboards) {
            float a = b.rotation * Deg2Rad, h = b.size * 0.5f;
            Vector3 r = (camRight * std::cos(a) + camUp * std::sin(a)) * h;
            Vector3 u = (camUp * std::cos(a) - camRight * std::sin(a)) * h;
            billboards.Quad({b.position - r - u, {0, 0}, b.color}, {b.position - r + u, {0, 1}, b.color},
                            {b.position + r + u, {1, 1}, b.color}, {b.position + r - u, {1, 0}, b.color});
        }
        ribbons.Clear();
        for (size_t k = 0; k < q.ribbonStarts.size(); ++k) {
            size_t begin = q.ribbonStarts[k];
            size_t end = k + 1 < q.ribbonStarts.size() ? q.ribbonStarts[k + 1] : q.ribbonPoints.size();
            if (end > q.ribbonPoints.size() || end < begin + 2) continue;
            for (size_t i = begin; i < end; ++i) {
                const RibbonPoint& p = q.ribbonPoints[i];
                Vector3 along = q.ribbonPoints[std::min(i + 1, end - 1)].position -
                                q.ribbonPoints[i > begin ? i - 1 : begin].position;
                Vector3 side = Vector3::Cross(along, camPos - p.position).Normalized() * (p.width * 0.5f);
                float t = static_cast<float>(i - begin) / static_cast<float>(end - begin - 1);
                auto base = static_cast<uint32_t>(ribbons.vertices.size());
                ribbons.vertices.push_back({p.position - side, {t, 0}, p.color});
                ribbons.vertices.push_back({p.position + side, {t, 1}, p.color});
                if (i + 1 < end)
                    for (uint32_t j : {0u, 1u, 3u, 0u, 3u, 2u}) ribbons.indices.push_back(base + j);
            }
        }
        lines.Clear();
        for (const DebugLine& l : q.lines) {
            lines.vertices.push_back({l.from, {}, l.color});
            lines.vertices.push_back({l.to, {}, l.color});
        }
        if (billboards.vertices.empty() && ribbons.vertices.empty() && lines.vertices.empty()) return;

        glUseProgram(color.id);
        glUniformMatrix4fv(colorViewProj, 1, GL_FALSE, viewProj.Data());
        if (!lines.vertices.empty()) {
            glUniform1i(colorMode, 0);
            lines.Upload();
            glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines.vertices.size()));
            ++stats.drawCalls;
        }
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        if (!ribbons.indices.empty()) {
            glUniform1i(colorMode, 3);
            ribbons.Upload();
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(ribbons.indices.size()), GL_UNSIGNED_INT,
                           nullptr);
            ++stats.drawCalls;
        }
        if (!billboards.indices.empty()) {
            glUniform1i(colorMode, 1);
            billboards.Upload();
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(billboards.indices.size()), GL_UNSIGNED_INT,
                           nullptr);
            ++stats.drawCalls;
            stats.billboards = static_cast<int>(q.billboards.size());
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        glBindVertexArray(0);
    }

    void DrawUi(const DrawQueue& q, int width, int height, RenderStats& stats) {
        if (q.uiQuads.empty()) return;
        ui.Clear();
        uiBatches.clear();
        for (const UiQuad& quad : q.uiQuads) {
            bool sameClip = !uiBatches.empty() && uiBatches.back().clip == quad.clip;
            if (uiBatches.empty() || uiBatches.back().image != quad.image || !sameClip)
                uiBatches.push_back({ui.indices.size(), 0, quad.image, quad.clip});
            ui.Quad({quad.corners[0], quad.uv[0], quad.color}, {quad.corners[1], quad.uv[1], quad.color},
                    {quad.corners[2], quad.uv[2], quad.color}, {quad.corners[3], quad.uv[3], quad.color});
            uiBatches.back().indexCount += 6;
        }
        ui.Upload();
        // Screen pixels (origin bottom left) to clip space.
        Matrix4x4 pixels =
            Matrix4x4::Orthographic(0, static_cast<float>(width), 0, static_cast<float>(height), -1, 1);
        glUseProgram(color.id);
        glUniformMatrix4fv(colorViewProj, 1, GL_FALSE, pixels.Data());
        glUniform1i(colorTexture, 0);
        glActiveTexture(GL_TEXTURE0);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        for (const UiBatch& b : uiBatches) {
            glUniform1i(colorMode, b.image ? 2 : 0);
            if (b.image) glBindTexture(GL_TEXTURE_2D, TextureFor(b.image, FilterMode::Bilinear, false));
            bool clip = b.clip.width > 0 && b.clip.height > 0;
            if (clip) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(static_cast<GLint>(std::floor(b.clip.x)), static_cast<GLint>(std::floor(b.clip.y)),
                          static_cast<GLsizei>(std::ceil(b.clip.width)),
                          static_cast<GLsizei>(std::ceil(b.clip.height)));
            }
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(b.firstIndex * sizeof(uint32_t)));
            ++stats.drawCalls;
            if (clip) glDisable(GL_SCISSOR_TEST);
        }
        stats.uiQuads = static_cast<int>(q.uiQuads.size());
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glBindVertexArray(0);
    }
};

GlRenderer::GlRenderer() : impl(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;

std::unique_ptr<RenderTarget> GlRenderer::CreateRenderTarget(int width, int height, int depthBits) {
    auto t = std::make_unique<GlTarget>(std::max(width, 1), std::max(height, 1), depthBits);
    glBindFramebuffer(GL_FRAMEBUFFER, FboOf(current));
    return t;
}

void GlRenderer::SetRenderTarget(RenderTarget* target) {
    current = target;
    glBindFramebuffer(GL_FRAMEBUFFER, FboOf(current));
}

void GlRenderer::Clear(bool depth, bool color, Color background) {
    glBindFramebuffer(GL_FRAMEBUFFER, FboOf(current));
    glClearColor(background.r, background.g, background.b, background.a);
    glDepthMask(GL_TRUE);
    glClear((depth ? GL_DEPTH_BUFFER_BIT : 0) | (color ? GL_COLOR_BUFFER_BIT : 0));
}

void GlRenderer::DrawTexture(Rect area, const Texture& texture, const Material* material) {
    glBindFramebuffer(GL_FRAMEBUFFER, FboOf(current));
    if (current) glViewport(0, 0, current->Width(), current->Height());
    Impl& m = *impl;
    // The draw replaces the pixels under `area`, alpha included.
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(m.blit.id);
    glUniform4f(m.blitRect, area.x, area.y, area.width, area.height);
    Color tint = material ? material->color : Color::White();
    glUniform4f(m.blitColor, tint.r, tint.g, tint.b, tint.a);
    const Shader* shader = material ? material->GetShader() : nullptr;
    bool outline = shader && shader->kind == ShaderKind::Outline;
    glUniform1i(m.blitOutline, outline ? 1 : 0);
    if (outline) {
        Color oc = material->GetColor("_OutlineColor", Color::White());
        glUniform4f(m.blitOutlineColor, oc.r, oc.g, oc.b, oc.a);
        glUniform1f(m.blitOutlineSize, material->GetFloat("_OutlineSize", 1));
    }
    glUniform1i(m.blitTexture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m.TextureFor(texture.image.get(), texture.filterMode, texture.mipmaps));
    glBindVertexArray(m.emptyVao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
}

void GlRenderer::ReadPixels(Rect source, Image& destination, int destX, int destY) {
    glBindFramebuffer(GL_FRAMEBUFFER, FboOf(current));
    int sx = static_cast<int>(source.x), sy = static_cast<int>(source.y);
    int w = static_cast<int>(source.width), h = static_cast<int>(source.height);
    // Clip to the destination.
    if (destX < 0) w += destX, sx -= destX, destX = 0;
    if (destY < 0) h += destY, sy -= destY, destY = 0;
    w = std::min(w, destination.width - destX);
    h = std::min(h, destination.height - destY);
    if (w <= 0 || h <= 0) return;
    auto& buf = impl->readBuffer;
    buf.resize(static_cast<size_t>(w) * h);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(sx, sy, w, h, GL_RGBA, GL_UNSIGNED_BYTE, buf.data());
    for (int y = 0; y < h; ++y)
        std::memcpy(&destination.At(destX, destY + y), &buf[static_cast<size_t>(y) * w],
                    static_cast<size_t>(w) * sizeof(Color32));
    destination.Touch();
}

void GlRenderer::DrawFrame(Engine& engine) {
    stats = {};
    Impl& m = *impl;
    const Screen& screen = engine.GetScreen();
    int width = screenTarget ? screenTarget->Width() : screen.width;
    int height = screenTarget ? screenTarget->Height() : screen.height;
    glBindFramebuffer(GL_FRAMEBUFFER, FboOf(screenTarget));
    glViewport(0, 0, width, height);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // front faces wind clockwise on screen in the engine's left-handed frame
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    Camera* cam = Camera::Main(engine);
    Color bg = cam ? cam->backgroundColor : Color::Black();
    glClearColor(bg.r, bg.g, bg.b, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawQueue& queue = engine.Service<DrawQueue>();
    if (cam) {
        Matrix4x4 viewProj = cam->ProjectionMatrix() * cam->ViewMatrix();
        m.DrawMeshes(engine, viewProj, stats);
        m.DrawEffects(queue, *cam, viewProj, stats);
    }
    m.DrawUi(queue, width, height, stats);
    glBindFramebuffer(GL_FRAMEBUFFER, FboOf(current));
}

}  // namespace Gv
