/*
 * Draws a FrameList with OpenGL 3.3: the shadow map, the meshes with the sky, the effects, then
 * the UI. DrawFrame uploads the instances into a texture buffer and calls the passes of Impl,
 * which owns the programs, buffers and cached textures; meshes and images are uploaded on first
 * use and again when their version changes. The passes share GL state, so each puts back the
 * blending, depth and culling it changed, and the framebuffer and viewport are set again after a
 * shadow pass. SetRenderTarget, Clear, DrawTexture and ReadPixels work on the target chosen last,
 * which DrawFrame binds again at its end.
 */
#include "engine/render/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawQueue.h"
#include "engine/render/FrameDigest.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"

namespace Gv {

namespace {

// ---------- shader sources ----------

const char* meshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in float aCopy;  // which copy of the mesh in its batch buffer
uniform mat4 uViewProj;
uniform mat4 uShadowViewProj;
// Five texels per instance: the model matrix's columns, then the colour. Copy k of a draw is
// instance uFirstInstance + k.
uniform samplerBuffer uInstances;
uniform int uFirstInstance;
out vec3 vNormal;
out vec2 vUv;
flat out vec4 vColor;  // the instance's: the same at every vertex, so not interpolated
out vec3 vWorld;
// Where the surface detail is read: the object's own point in metres, projected along the face's
// main axis, so detail sticks to moving objects and is not stretched on any face.
out vec2 vDetailUv;
out vec4 vShadow;
void main() {
    int instance = (uFirstInstance + int(aCopy)) * 5;
    vec4 aM0 = texelFetch(uInstances, instance), aM1 = texelFetch(uInstances, instance + 1),
         aM2 = texelFetch(uInstances, instance + 2), aM3 = texelFetch(uInstances, instance + 3);
    mat4 m = mat4(aM0, aM1, aM2, aM3);
    // Inverse transpose of a rotation-times-scale matrix: divide by each axis's squared scale.
    vec3 scale2 = vec3(dot(aM0.xyz, aM0.xyz), dot(aM1.xyz, aM1.xyz), dot(aM2.xyz, aM2.xyz));
    vNormal = mat3(m) * (aNormal / max(scale2, vec3(1e-12)));
    vUv = aUv;
    vColor = texelFetch(uInstances, instance + 4);
    vec4 world = m * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vec3 d = aPos * sqrt(scale2), an = abs(aNormal);
    vDetailUv = (an.y > max(an.x, an.z) ? d.xz : (an.x > an.z ? d.zy : d.xy)) * 0.056;
    vShadow = uShadowViewProj * world;
    gl_Position = uViewProj * world;
}
)";

// LIT and TEXTURED are defined as 0 or 1: each combination is a program of its own, as the
// software rasteriser would run both sides of a branch on a uniform for every pixel.
const char* meshFs = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
flat in vec4 vColor;
in vec3 vWorld;
in vec2 vDetailUv;
in vec4 vShadow;
uniform sampler2D uTexture;
uniform sampler2D uDetail;  // tiling brightness variation, 2.2 m broad patches with fine grain
uniform vec3 uLightDir;   // the direction the light travels
uniform vec3 uLightColor;
uniform vec3 uLight2Dir;  // the second light, without shadows
uniform vec3 uLight2Color;
uniform vec3 uAmbient;
uniform vec3 uFill;
uniform int uShadows;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform float uShadowStrength;
uniform int uFog;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;   // start, end in metres
out vec4 oColor;

// How much of the light reaches this point: 1 lit, 0 in shadow (one filtered tap blends the
// comparisons of four texels, enough at phone resolution and cheap on a software rasteriser).
float Sunlit(float facing) {
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = uShadowTexel * (1.0 + 2.0 * (1.0 - facing));
    return texture(uShadowMap, vec3(p.xy, p.z - bias));
}
void main() {
    vec4 c = vColor;
    vec3 toCamera = uCameraPos - vWorld;
    float cameraDistance = length(toCamera);
#if TEXTURED
    c *= texture(uTexture, vUv);
#endif
#if LIT
    {
        vec3 n = normalize(vNormal);
        // Broad patches and fine grain of brightness, so plain shapes read as ground, canvas and
        // metal rather than flat colour.
        float detail = texture(uDetail, vDetailUv).r;
        c.rgb *= mix(0.84, 1.1, detail);
        float facing = dot(n, -uLightDir);
        float diffuse = max(facing, 0.0);
        float lit = (uShadows == 1 && diffuse > 0.0) ? Sunlit(facing) : 1.0;
        // Sky above, ground bounce below: keeps unlit sides readable.
        vec3 ambient = uAmbient * mix(0.55, 1.0, 0.5 + 0.5 * n.y);
        float fill = max(dot(n, toCamera / max(cameraDistance, 1e-6)), 0.0);
        float second = max(dot(n, -uLight2Dir), 0.0);
        c.rgb *= ambient + uFill * fill + uLight2Color * second +
                 uLightColor * diffuse * mix(1.0 - uShadowStrength, 1.0, lit);
    }
#endif
    if (uFog == 1) {
        float f = clamp((cameraDistance - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
        c.rgb = mix(c.rgb, uFogColor, f);
    }
    oColor = c;
}
)";

// Depth only, from the light.
const char* shadowVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 3) in float aCopy;
uniform mat4 uViewProj;
uniform samplerBuffer uInstances;
uniform int uFirstInstance;
void main() {
    int instance = (uFirstInstance + int(aCopy)) * 5;
    mat4 m = mat4(texelFetch(uInstances, instance), texelFetch(uInstances, instance + 1),
                  texelFetch(uInstances, instance + 2), texelFetch(uInstances, instance + 3));
    gl_Position = uViewProj * (m * vec4(aPos, 1.0));
}
)";

// Empty because the shadow framebuffer has no colour attachment: the depth the rasteriser writes
// by itself is the whole result.
const char* shadowFs = R"(#version 330 core
void main() {}
)";

// The sky: a triangle over the whole view at the far plane, coloured by the height of the view ray.
const char* skyVs = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec3 vFar;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
    vFar = far.xyz / far.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// `h` is 0 at the horizon and 1 straight up. The power of 0.55 makes the colour change fastest
// near the horizon: at 0.1 it is already about 0.28 of the way to the top colour. Below, the
// ground colour is full from h = -1/6, roughly 10 degrees down.
const char* skyFs = R"(#version 330 core
in vec3 vFar;
uniform vec3 uCameraPos;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 oColor;
void main() {
    float h = normalize(vFar - uCameraPos).y;
    vec3 c = h >= 0.0 ? mix(uHorizon, uTop, pow(h, 0.55)) : mix(uHorizon, uGround, clamp(-h * 6.0, 0.0, 1.0));
    oColor = vec4(c, 1.0);
}
)";

// Serves both world effects and the UI: DrawEffects sets the camera's matrix and DrawUi one that
// maps pixels to clip space. The attribute locations must match those in DynamicBatch::Create.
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

// The list's instances are uploaded as raw memory and the vertex shaders step 5 texels per
// instance: 16 floats of matrix and 4 of colour, 80 bytes. A new field or padding would shift the
// data of every instance after the first.
static_assert(sizeof(FrameInstance) == 20 * sizeof(float), "an instance is five RGBA32F texels");

// The texture unit of the instance buffer, left bound through the frame.
constexpr GLint InstanceUnit = 3;

// Returns a shader that the caller must delete, or throws with the driver's log, cut to 2,048
// characters.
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

// `source` with `defines` put in after its #version line.
std::string WithDefines(const char* source, const std::string& defines) {
    std::string s = source;
    // GLSL wants #version ahead of everything else, so the defines go right after the first
    // newline rather than in front of the source. They must end in a newline themselves, or they
    // would run into the next line.
    s.insert(s.find('\n') + 1, defines);
    return s;
}

// Holds a program's name without freeing it: ~Impl deletes the programs, so a Program can be
// copied or pointed to freely.
struct Program {
    GLuint id = 0;
    void Build(const char* vs, const char* fs, const std::string& defines = {}) {
        GLuint v = Compile(GL_VERTEX_SHADER, WithDefines(vs, defines).c_str()),
               f = Compile(GL_FRAGMENT_SHADER, WithDefines(fs, defines).c_str());
        id = glCreateProgram();
        glAttachShader(id, v);
        glAttachShader(id, f);
        glLinkProgram(id);
        // Deleting an attached shader only marks it; GL frees it together with the program. From
        // here on the program is the one thing to keep track of.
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
    // Gives -1 for a uniform that the linker dropped as unused. GL ignores values set at location
    // -1, so callers need not know which variant of a shader uses which uniform.
    GLint U(const char* name) const { return glGetUniformLocation(id, name); }
};

// One variant of the mesh program and where its uniforms are.
struct MeshProgram {
    Program program;
    // The unlit variants do not use the light and shadow uniforms and the untextured ones have no
    // use for `texture`; those locations are then -1, and SetFrame can set the same list on each
    // variant.
    GLint viewProj, shadowViewProj, texture, detail, lightDir, lightColor, light2Dir, light2Color, ambient,
        fill, shadows, shadowMap, shadowTexel, shadowStrength, fog, cameraPos, fogColor, fogRange,
        firstInstance;

    void Build(bool lit, bool textured) {
        // For lit and untextured this puts in "#define LIT 1" and "#define TEXTURED 0", a line
        // each. Both shaders get the lines, though the fragment shader alone tests them.
        program.Build(meshVs, meshFs,
                      std::string("#define LIT ") + (lit ? "1" : "0") + "\n#define TEXTURED " +
                          (textured ? "1" : "0") + "\n");
        const Program& p = program;
        viewProj = p.U("uViewProj");
        shadowViewProj = p.U("uShadowViewProj");
        texture = p.U("uTexture");
        detail = p.U("uDetail");
        lightDir = p.U("uLightDir");
        lightColor = p.U("uLightColor");
        light2Dir = p.U("uLight2Dir");
        light2Color = p.U("uLight2Color");
        ambient = p.U("uAmbient");
        fill = p.U("uFill");
        shadows = p.U("uShadows");
        shadowMap = p.U("uShadowMap");
        shadowTexel = p.U("uShadowTexel");
        shadowStrength = p.U("uShadowStrength");
        fog = p.U("uFog");
        cameraPos = p.U("uCameraPos");
        fogColor = p.U("uFogColor");
        fogRange = p.U("uFogRange");
        firstInstance = p.U("uFirstInstance");
    }

    // The frame's view, lights, shadow map (seen through `shadowMapView`) and fog (texture units: 0 the
    // mesh's texture, 1 the shadow map, 2 the detail texture).
    void SetFrame(const FrameList& f, const Matrix4x4& shadowMapView) const {
        const FrameView& v = f.camera;
        glUseProgram(program.id);
        glUniformMatrix4fv(viewProj, 1, GL_FALSE, v.viewProj.Data());
        glUniformMatrix4fv(shadowViewProj, 1, GL_FALSE, shadowMapView.Data());
        glUniform3f(lightDir, f.lightDirection.x, f.lightDirection.y, f.lightDirection.z);
        glUniform3f(lightColor, f.lightColor.r, f.lightColor.g, f.lightColor.b);
        glUniform3f(light2Dir, f.secondLightDirection.x, f.secondLightDirection.y, f.secondLightDirection.z);
        glUniform3f(light2Color, f.secondLightColor.r, f.secondLightColor.g, f.secondLightColor.b);
        glUniform3f(ambient, f.ambient.r, f.ambient.g, f.ambient.b);
        glUniform3f(fill, f.fillLight.r, f.fillLight.g, f.fillLight.b);
        glUniform1i(shadows, f.shadows ? 1 : 0);
        glUniform1i(shadowMap, 1);
        // The size of a texel in texture coordinates, about 0.0005 for a map of 2,048; the shader
        // scales its depth bias by it, so a coarser map gets a larger bias. Without shadows the
        // size may be 0 and is kept out of the division.
        glUniform1f(shadowTexel, f.shadows ? 1.0f / static_cast<float>(f.shadowMapSize) : 0.0f);
        glUniform1f(shadowStrength, f.shadowStrength);
        // Fog fades into the horizon's colour, so it goes on and off with the sky.
        glUniform1i(fog, v.sky ? 1 : 0);
        glUniform3f(cameraPos, v.position.x, v.position.y, v.position.z);
        glUniform3f(fogColor, f.skyHorizon.r, f.skyHorizon.g, f.skyHorizon.b);
        glUniform2f(fogRange, f.fogStart, f.fogEnd);
        glUniform1i(texture, 0);
        glUniform1i(detail, 2);
    }
};

// The vertex of billboards, ribbons, lines and UI quads. DynamicBatch::Create takes the offsets of
// these members with offsetof, so a change of their order is followed there, but a change of their
// types is not.
struct ColorVertex {
    Vector3 position;
    Vector2 uv;
    Color color;
};

// Extra indices after the last one a draw takes: the software rasteriser shades a draw's vertices
// in one run only if the draw ends before its index buffer does (and takes at most
// MaxIndicesPerDraw 16-bit indices starting at vertex 0); otherwise it goes in runs of 1,024
// indices, each with a vertex buffer allocated for it.
constexpr size_t SpareIndices = 8;

// Writes `bytes` of `data` to the start of `buffer`, making new storage only to grow: the software
// rasteriser has read a draw's vertices and instances by the time the draw call returns, so writing
// in place waits for nothing, where fresh storage every frame was allocated (and freed) every frame.
void Fill(GLenum target, GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
    // Leaves `buffer` bound. An index buffer is bound into the current vertex array, so the array
    // it belongs to must be bound before the call.
    glBindBuffer(target, buffer);
    if (bytes > capacity) {
        // Grows to at least twice the old size, so sizes that creep up cause few new allocations:
        // from 1,000 bytes, a need of 1,100 makes 2,000 and a need of 5,000 makes 5,000. The old
        // contents are lost, which is fine as the whole range in use is written next.
        capacity = std::max(bytes, capacity * 2);
        glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

// Vertices refilled every frame, with indices of their own (ribbons) or the shared quad indices
// (billboards, UI quads) bound to the same vertex array; capacity kept.
struct DynamicBatch {
    GLuint vao = 0, vbo = 0, ibo = 0;
    // Bytes allocated, not bytes in use. Counting bytes lets the index buffer keep its storage
    // when the index type changes between 16 and 32 bits.
    size_t vboBytes = 0, iboBytes = 0;
    std::vector<ColorVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<uint16_t> narrowIndices;  // what is uploaded while the vertices fit 16-bit indices
    GLenum indexType = GL_UNSIGNED_SHORT;

    /// `sharedIndices` is the buffer of quad indices, or 0 for an index buffer of its own.
    void Create(GLuint sharedIndices = 0) {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        if (sharedIndices)
            ibo = sharedIndices;
        else
            glGenBuffers(1, &ibo);
        // The vertex array must be bound first: it records the index buffer bound from here on,
        // and each attribute pointer records the GL_ARRAY_BUFFER bound at that moment.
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
        // Unbound so that an index buffer bound later for something else does not replace the one
        // recorded in this vertex array.
        glBindVertexArray(0);
    }
    // `ownIndices` must match how Create was called: false for a batch on the shared quad indices,
    // whose buffer ~Impl deletes once by itself.
    void Destroy(bool ownIndices) {
        glDeleteBuffers(1, &vbo);
        if (ownIndices) glDeleteBuffers(1, &ibo);
        glDeleteVertexArrays(1, &vao);
    }
    void Clear() {
        vertices.clear();
        indices.clear();
    }
    /// Adds a quad of four vertices, drawn with the quad indices.
    void Quad(const ColorVertex& a, const ColorVertex& b, const ColorVertex& c, const ColorVertex& d) {
        // The corners must go round the edge of the quad, since the shared indices cut it into
        // a-b-c and a-c-d along the diagonal from `a` to `c`.
        vertices.insert(vertices.end(), {a, b, c, d});
    }
    /// Uploads the vertices and, for a batch with its own, the indices; binds the vertex array.
    void Upload() {
        // Bound before the fills, because the index fill below binds its buffer into whichever
        // vertex array is current.
        glBindVertexArray(vao);
        Fill(GL_ARRAY_BUFFER, vbo, vboBytes, vertices.data(), vertices.size() * sizeof(ColorVertex));
        // Lines have no indices and quad batches use the shared ones. Returning here also keeps
        // such a batch from overwriting the shared index buffer.
        if (indices.empty()) return;
        // The spare indices are there for the upload and are taken off again at the end, so
        // `indices.size()` stays the count that the caller draws.
        indices.resize(indices.size() + SpareIndices, 0);
        // 65,536 vertices still fit, as the highest index is then 65,535. The caller must draw
        // with the `indexType` chosen here, since it can differ from one frame to the next.
        if (vertices.size() <= 65536) {
            indexType = GL_UNSIGNED_SHORT;
            narrowIndices.assign(indices.begin(), indices.end());
            Fill(GL_ELEMENT_ARRAY_BUFFER, ibo, iboBytes, narrowIndices.data(),
                 narrowIndices.size() * sizeof(uint16_t));
        } else {
            indexType = GL_UNSIGNED_INT;
            Fill(GL_ELEMENT_ARRAY_BUFFER, ibo, iboBytes, indices.data(), indices.size() * sizeof(uint32_t));
        }
        indices.resize(indices.size() - SpareIndices);
    }
};

// The indices of quads of four vertices each (triangles 0-1-2 and 0-2-3), made once for more quads
// than any draw so far has taken, so a draw ends before the buffer does; billboards and UI quads
// draw with them.
struct QuadIndices {
    GLuint ibo = 0;
    uint32_t quads = 0;
    GLenum type = GL_UNSIGNED_SHORT;

    /// Room for `needed` quads; call with a vertex array bound that holds the buffer.
    void Ensure(uint32_t needed) {
        // Not `<=`: a draw of exactly `quads` quads would end where the buffer ends. With 128
        // quads made, 127 are served as they are and a need of 128 makes 256.
        if (needed < quads) return;
        // The + 1 keeps a power of two from being filled exactly: 100 gives 128, and 128 gives 256
        // instead of 128.
        quads = std::bit_ceil(needed + 1);
        // 16,384 quads have 65,536 vertices with 65,535 as the highest index, so they still take
        // 16 bits; the next size, 32,768 quads, takes 32.
        const bool wide = static_cast<size_t>(quads) * 4 > 65536;
        type = wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
        std::vector<uint32_t> all;
        all.reserve(static_cast<size_t>(quads) * 6);
        for (uint32_t q = 0; q < quads; ++q)
            for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) all.push_back(q * 4 + i);
        // New storage goes into the same buffer name, so the vertex arrays of the billboards and
        // of the UI, which both refer to it, see the larger indices without being set up again.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        if (wide) {
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(uint32_t)),
                         all.data(), GL_STATIC_DRAW);
        } else {
            std::vector<uint16_t> narrow(all.begin(), all.end());
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(narrow.size() * sizeof(uint16_t)),
                         narrow.data(), GL_STATIC_DRAW);
        }
    }
    /// Where quad `first`'s indices start in the buffer.
    const void* Offset(uint32_t first) const {
        // A byte offset, so it depends on the index type in use: quad 10 starts at 10 * 6 * 2 =
        // 120 bytes with 16-bit indices and at 240 with 32-bit ones. Take it after Ensure, which
        // may change the type.
        const size_t size = type == GL_UNSIGNED_INT ? sizeof(uint32_t) : sizeof(uint16_t);
        return reinterpret_cast<const void*>(static_cast<size_t>(first) * 6 * size);
    }
};

// A mesh's batch buffers: `copies` copies of its vertices side by side, each vertex tagged with
// its copy, and the copies' triangles, so that one draw call takes up to `copies` instances. The
// software rasteriser shades an instanced draw's vertices one instance at a time and a batch all
// at once, which costs it far less per instance.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    // How many instances one draw can take. MeshFor sets it and DrawGroup steps through a group by
    // it, so it has to be at least 1 once the buffers are built.
    uint32_t copies = 0;
    uint32_t vertices = 0;  // per copy
    GLsizei indices = 0;    // per copy
    GLenum indexType = GL_UNSIGNED_SHORT;
    uint32_t version = 0;
};

// Remembers what was last uploaded for an image and how it is sampled, so that TextureFor can tell
// whether the copy on the GPU still matches.
struct GpuTexture {
    GLuint id = 0;
    uint32_t version = 0;
    int width = 0, height = 0;
    FilterMode filter = FilterMode::Bilinear;
    bool mipmaps = false;
};

// An RGBA texture with an optional depth buffer behind one framebuffer. The constructor leaves the
// new framebuffer bound, which is why CreateRenderTarget binds the current one again. Creating and
// destroying it both need the GL context current.
class GlTarget final : public RenderTarget {
public:
    GlTarget(int w, int h, int depthBits) : RenderTarget(w, h) {
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenTextures(1, &color);
        glBindTexture(GL_TEXTURE_2D, color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // GL's default minifying filter reads mipmaps, which this texture has none of, so without
        // this line it would count as incomplete when sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        // 0 or less makes a target without depth; 1 to 24 bits get a 24-bit buffer and more than
        // 24 get 32 bits.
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

// Null stands for the default framebuffer, GL's number 0. The cast is unchecked, so each target
// handed to this renderer must come from its own CreateRenderTarget.
GLuint FboOf(RenderTarget* t) {
    return t ? static_cast<GlTarget*>(t)->fbo : 0;
}

}  // namespace

// The GL objects and the passes of a frame. DrawFrame prepares the instance buffer and the common
// state before it calls a pass, so the passes cannot run on their own. Construction and
// destruction call GL and need its context current.
struct GlRenderer::Impl {
    MeshProgram meshPrograms[2][2];  // [lit][textured]
    Program shadow, sky, color, blit;
    GLint shadowViewProj, shadowFirstInstance;
    GLint skyInvViewProj, skyCameraPos, skyTop, skyHorizon, skyGround;
    GLint colorViewProj, colorMode, colorTexture;
    GLint blitRect, blitTexture, blitColor, blitOutline, blitOutlineColor, blitOutlineSize;
    // The core profile refuses to draw without a vertex array bound, even where the shader reads
    // no attributes. The sky and DrawTexture make their corners from gl_VertexID and bind this
    // one.
    GLuint emptyVao = 0;
    GLuint instanceVbo = 0, instanceTexture = 0;  // the frame's FrameInstances as a texture buffer
    size_t instanceBytes = 0;
    // Scratch memory for MeshFor, kept so that building the next mesh reuses its space; the
    // contents mean nothing between calls.
    std::vector<float> batchVertices;
    std::vector<uint16_t> batchIndices;
    std::vector<uint32_t> wideIndices;
    GLuint white = 0;  // 1×1 white texture for untextured draws through textured paths
    GLuint detail = 0;
    GLuint shadowFbo = 0, shadowMap = 0;
    int shadowMapSize = 0;
    // What the shadow map holds: the view it was drawn from and the digest of its casters (see
    // ShadowMapDigest); mapValid is false until it holds one.
    bool mapValid = false;
    Matrix4x4 mapViewProj;
    uint64_t mapDigest = 0;

    // Filled by MeshFor and TextureFor as meshes and images are first drawn, and emptied of their
    // GL objects in the destructor.
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::unordered_map<const Image*, GpuTexture> textures;

    std::vector<Color32> readBuffer;
    QuadIndices quadIndices;
    DynamicBatch billboards, ribbons, lines, ui;

    Impl() {
        for (int lit = 0; lit < 2; ++lit)
            for (int textured = 0; textured < 2; ++textured) meshPrograms[lit][textured].Build(lit, textured);
        shadow.Build(shadowVs, shadowFs);
        sky.Build(skyVs, skyFs);
        color.Build(colorVs, colorFs);
        blit.Build(blitVs, blitFs);
        shadowViewProj = shadow.U("uViewProj");
        shadowFirstInstance = shadow.U("uFirstInstance");
        // The instance buffer stays on the same texture unit, so its sampler is set once here; a
        // program keeps its uniform values. glUniform writes to the program in use, hence the
        // glUseProgram ahead of it.
        for (const Program* p : {&meshPrograms[0][0].program, &meshPrograms[0][1].program,
                                 &meshPrograms[1][0].program, &meshPrograms[1][1].program, &shadow}) {
            glUseProgram(p->id);
            glUniform1i(p->U("uInstances"), InstanceUnit);
        }
        glUseProgram(0);
        skyInvViewProj = sky.U("uInvViewProj");
        skyCameraPos = sky.U("uCameraPos");
        skyTop = sky.U("uTop");
        skyHorizon = sky.U("uHorizon");
        skyGround = sky.U("uGround");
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
        glGenTextures(1, &instanceTexture);
        // Must come before the two Create calls below: they would take a name of 0 to mean an
        // index buffer of their own, and Destroy(false) would then leave that one behind.
        glGenBuffers(1, &quadIndices.ibo);
        billboards.Create(quadIndices.ibo);
        ui.Create(quadIndices.ibo);
        ribbons.Create();
        lines.Create();
        glGenTextures(1, &white);
        glBindTexture(GL_TEXTURE_2D, white);
        const uint8_t px[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        // A filter without mipmaps, as this texture has a single level and GL's default filter
        // would make it incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        detail = MakeDetailTexture();
    }

    // 64 × 64 texels that tile: 8 cells of smooth value noise across, plus finer noise of 56 cells.
    static GLuint MakeDetailTexture() {
        constexpr int Size = 64;
        auto lattice = [](int cells, int x, int y) {
            // Wrapping the cell coordinates is what makes the texture tile: with 8 cells, column 8
            // reads column 0 and column -1 reads column 7. The second remainder is needed because
            // % keeps the sign of a negative number.
            x = (x % cells + cells) % cells, y = (y % cells + cells) % cells;
            uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
                         static_cast<uint32_t>(cells) * 83492791u;
            h = (h ^ (h >> 13)) * 0x5bd1e995u;
            // The low 16 bits of the hash, scaled to 0 to 1. The same cell gives the same value on
            // each run, so the texture does not vary between starts.
            return static_cast<float>((h ^ (h >> 15)) & 0xffff) / 65535.0f;
        };
        auto noise = [&](int cells, float u, float v) {
            float x = u * cells, y = v * cells;
            int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
            float fx = x - ix, fy = y - iy;
            // Eases the blend so that its slope is 0 at the cell borders, where straight
            // interpolation would show creases: 0.25 becomes about 0.156, and 0.5 stays 0.5.
            fx = fx * fx * (3 - 2 * fx), fy = fy * fy * (3 - 2 * fy);
            float a = lattice(cells, ix, iy), b = lattice(cells, ix + 1, iy);
            float c = lattice(cells, ix, iy + 1), d = lattice(cells, ix + 1, iy + 1);
            // Blends along x on the upper and lower pair of cell corners, then along y between the
            // two results.
            return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
        };
        std::vector<uint8_t> px(Size * Size * 4);
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x) {
                float u = (x + 0.5f) / Size, v = (y + 0.5f) / Size;
                // The weights add up to 1, so the sum stays in 0 to 1. Eight cells over 64 texels
                // are patches 8 texels wide; 56 cells are little more than a texel each, which
                // gives the grain.
                float value = noise(8, u, v) * 0.6f + noise(56, u, v) * 0.4f;
                auto level = static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255);
                for (int k = 0; k < 4; ++k) px[(y * Size + x) * 4 + k] = level;
            }
        GLuint id = 0;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, Size, Size, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // The mesh shader reads far outside 0 to 1 and relies on repetition: it multiplies metres
        // by 0.056, so a tile covers about 17.9 m and one of its 8 broad cells about 2.2 m.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        return id;
    }

    ~Impl() {
        for (auto& [m, g] : meshes) {
            glDeleteBuffers(1, &g.vbo);
            glDeleteBuffers(1, &g.ibo);
            glDeleteVertexArrays(1, &g.vao);
        }
        for (auto& [i, t] : textures) glDeleteTextures(1, &t.id);
        // The billboards and the UI share the quad index buffer, which is deleted separately
        // below; ribbons and lines delete their own.
        billboards.Destroy(false);
        ui.Destroy(false);
        ribbons.Destroy(true);
        lines.Destroy(true);
        glDeleteBuffers(1, &quadIndices.ibo);
        if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
        if (shadowMap) glDeleteTextures(1, &shadowMap);
        glDeleteTextures(1, &instanceTexture);
        glDeleteBuffers(1, &instanceVbo);
        glDeleteVertexArrays(1, &emptyVao);
        glDeleteTextures(1, &white);
        glDeleteTextures(1, &detail);
        for (auto& byLit : meshPrograms)
            for (MeshProgram& p : byLit) glDeleteProgram(p.program.id);
        for (Program* p : {&shadow, &sky, &color, &blit}) glDeleteProgram(p->id);
    }

    // A depth texture compared in the shader (filtered, so each tap blends its 2×2 texels).
    void EnsureShadowMap(int size) {
        if (shadowFbo && shadowMapSize == size) return;
        // The names are made once. A change of size gives the same texture new storage, and the
        // old depth is lost, so the map must be drawn again before it is read.
        if (!shadowFbo) {
            glGenFramebuffers(1, &shadowFbo);
            glGenTextures(1, &shadowMap);
        }
        shadowMapSize = size;
        glBindTexture(GL_TEXTURE_2D, shadowMap);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Makes the shader's sampler2DShadow return the result of a comparison instead of a depth:
        // 1 where the point is no farther from the light than the stored depth, 0 where something
        // lies nearer. Linear filtering then blends these results.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
        // There is no colour attachment, so colour drawing and reading are turned off; in GL 3.3
        // the framebuffer would otherwise be incomplete.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            throw std::runtime_error("shadow map of " + std::to_string(size) + " texels is incomplete");
    }

    // The batch buffers of `m` with room for `instances` copies, up to InstancesPerDraw (grown
    // by doubling, so a mesh whose count creeps up is rebuilt a few times only).
    GpuMesh& MeshFor(const Mesh& m, uint32_t instances) {
        GpuMesh& g = meshes[&m];
        // Rounds up to a power of two and then applies the mesh's limit: 5 instances ask for 8
        // copies, and 0 is treated as 1. If the limit is 6, the result is 6.
        const uint32_t want = std::min(InstancesPerDraw(m), std::bit_ceil(std::max(instances, 1u)));
        // Buffers with more copies than wanted still serve, as a draw may use just the first few.
        // They are built again for a new version of the mesh or for too few copies.
        if (g.vao && g.version == m.version && g.copies >= want) return g;
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
        }
        // For the same mesh the number of copies does not shrink, so a changing instance count
        // does not rebuild it back and forth. A new version starts from `want`, because the old
        // number was chosen for other geometry with its own limit.
        g.copies = g.version == m.version ? std::max(want, g.copies) : want;
        g.version = m.version;
        g.vertices = static_cast<uint32_t>(m.positions.size());
        g.indices = static_cast<GLsizei>(m.indices.size());
        // Interleave position, normal, uv and copy.
        batchVertices.clear();
        for (uint32_t copy = 0; copy < g.copies; ++copy)
            for (size_t i = 0; i < m.positions.size(); ++i) {
                Vector3 p = m.positions[i];
                // Missing normals point straight up and missing texture coordinates are zero, so
                // each vertex has its full 9 floats whatever the mesh provides.
                Vector3 n = i < m.normals.size() ? m.normals[i] : Vector3{0, 1, 0};
                Vector2 t = i < m.uvs.size() ? m.uvs[i] : Vector2{};
                // The copy's number is stored in each vertex as a float, and the vertex shader
                // adds it to uFirstInstance to find its instance. This is how one plain draw call
                // places many copies differently.
                batchVertices.insert(batchVertices.end(),
                                     {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y, static_cast<float>(copy)});
            }
        // Bound before the index buffer, so that the buffer becomes part of this vertex array.
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batchVertices.size() * sizeof(float)),
                     batchVertices.data(), GL_STATIC_DRAW);
        // The index buffer reaches past the last index drawn (see SpareIndices).
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        const bool wide = static_cast<size_t>(g.copies) * g.vertices > 65536;
        g.indexType = wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
        if (wide) {
            // Writes the indices of one copy, unshifted, so it depends on `copies` being 1 here.
            // That follows from the limit of InstancesPerDraw: more than one copy is used only
            // while 16-bit indices reach them all.
            wideIndices.assign(m.indices.begin(), m.indices.end());
            wideIndices.resize(wideIndices.size() + SpareIndices, 0);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(wideIndices.size() * sizeof(uint32_t)), wideIndices.data(),
                         GL_STATIC_DRAW);
        } else {
            batchIndices.clear();
            // Shifts each copy's indices past the vertices of the copies before it: with 24
            // vertices per copy, index 5 of copy 2 becomes 2 * 24 + 5 = 53. The order copy by copy
            // lets a draw take the first n copies by drawing n times the mesh's indices.
            for (uint32_t copy = 0; copy < g.copies; ++copy)
                for (uint32_t i : m.indices)
                    batchIndices.push_back(static_cast<uint16_t>(copy * g.vertices + i));
            batchIndices.resize(batchIndices.size() + SpareIndices, 0);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(batchIndices.size() * sizeof(uint16_t)), batchIndices.data(),
                         GL_STATIC_DRAW);
        }
        // Nine floats make 36 bytes, with the position at 0, the normal at 12, the texture
        // coordinates at 24 and the copy at 32. This must match what is inserted above and the
        // locations in the mesh and shadow shaders.
        const GLsizei stride = 9 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
        glBindVertexArray(0);
        return g;
    }

    // Finds or makes the texture of an image. It works on the active texture unit, which callers
    // set to 0 beforehand so as not to disturb the shadow map and the detail texture. For no
    // image, or an empty one, it returns the white texture without binding it, so callers bind the
    // result themselves.
    GLuint TextureFor(const Image* image, FilterMode filter, bool mipmaps) {
        if (!image || image->width <= 0 || image->height <= 0) return white;
        GpuTexture& t = textures[image];
        bool fresh = !t.id;
        if (fresh) glGenTextures(1, &t.id);
        glBindTexture(GL_TEXTURE_2D, t.id);
        // A new version, another size or another mipmap setting uploads the whole image again;
        // there are no partial updates, so an image that changes each frame costs a full upload
        // each time.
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

    // Draws the group's instances a batch at a time; `firstInstance` is the bound program's
    // uniform for the first instance of a draw.
    void DrawGroup(const InstanceGroup& g, GLint firstInstance, RenderStats& stats) {
        // Asked for before the vertex array is bound, since it may build the buffers again and
        // leaves no vertex array bound when it does.
        GpuMesh& gm = MeshFor(*g.mesh, g.count);
        glBindVertexArray(gm.vao);
        // A group of 150 instances with 64 copies per draw takes three calls, of 64, 64 and 22.
        // The last one simply draws fewer of the copies.
        for (uint32_t done = 0; done < g.count; done += gm.copies) {
            const uint32_t n = std::min(gm.copies, g.count - done);
            // Sets where the batch starts in the instance buffer; copy k then reads instance first
            // + done + k. The caller must have the program in use already, as glUniform writes to
            // that one.
            glUniform1i(firstInstance, static_cast<GLint>(g.first + done));
            // The range lets the driver fetch the batch's vertices once, in order.
            glDrawRangeElements(GL_TRIANGLES, 0, n * gm.vertices - 1, static_cast<GLsizei>(n) * gm.indices,
                                gm.indexType, nullptr);
            ++stats.drawCalls;
        }
    }

    // Draws the casters into the map and notes the view and digest it now holds. On return the
    // shadow framebuffer is still bound and the viewport has the map's size, so the caller must
    // set both again before drawing anything else.
    void DrawShadowMap(const FrameList& f, uint64_t digest, RenderStats& stats) {
        EnsureShadowMap(f.shadowMapSize);
        mapValid = true;
        // Kept because later frames may read this map while their own shadow view has moved on a
        // little; MapServes compares against this matrix and DrawMeshes reads the map through it.
        mapViewProj = f.shadowViewProj;
        mapDigest = digest;
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, f.shadowMapSize, f.shadowMapSize);
        // glClear respects the depth mask, so writing has to be on or the old depths would remain.
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        // Faces towards the light only, pushed back by their slope so lit faces do not shadow
        // themselves: of a closed shape they are the nearest to the light anyway, and the faces
        // turned away cost the rasteriser as much again (a one-sided quad casts only facing the light).
        glEnable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.0f);
        glUseProgram(shadow.id);
        glUniformMatrix4fv(shadowViewProj, 1, GL_FALSE, f.shadowViewProj.Data());
        for (const InstanceGroup& g : f.shadowGroups) {
            DrawGroup(g, shadowFirstInstance, stats);
            stats.shadowCasters += static_cast<int>(g.count);
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindVertexArray(0);
    }

    void DrawMeshes(const FrameList& f, RenderStats& stats) {
        // Uniform values belong to a program, so the frame's values are set on all four variants
        // before the loop switches between them. The map is read through the matrix it was drawn
        // with, not this frame's; otherwise its shadows would slide whenever the view moved.
        for (auto& byLit : meshPrograms)
            for (const MeshProgram& p : byLit) p.SetFrame(f, mapViewProj);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, f.shadows ? shadowMap : 0);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, detail);
        // Unit 0 is left active because TextureFor and the binding in the loop below act on the
        // active unit.
        glActiveTexture(GL_TEXTURE0);
        // Starts as true when there is no sky, so that neither of the two places below draws one.
        bool skyDrawn = !f.camera.sky;
        // Relies on the order in the list, opaque groups before transparent ones. An opaque group
        // after the first transparent one would be drawn over the sky and over what had already
        // been blended.
        for (const InstanceGroup& g : f.groups) {
            bool blend = g.shader->transparent;
            if (blend && !skyDrawn) {  // behind everything, before what blends over it
                DrawSky(f, stats);
                skyDrawn = true;
            }
            // Transparent surfaces are still tested against the depth of the opaque ones, but do
            // not write their own, so one of them does not cut out another that is drawn later
            // behind it.
            if (blend) {
                glEnable(GL_BLEND);
                glDepthMask(GL_FALSE);
            }
            // The two comparisons pick the variant as 0 or 1: Standard shaders are lit and any
            // other kind is not, and a group without an image takes the variant that reads no
            // texture.
            const MeshProgram& p = meshPrograms[g.shader->kind == ShaderKind::Standard][g.image != nullptr];
            glUseProgram(p.program.id);
            if (g.image) glBindTexture(GL_TEXTURE_2D, TextureFor(g.image, g.filter, g.mipmaps));
            DrawGroup(g, p.firstInstance, stats);
            stats.instances += static_cast<int>(g.count);
            if (blend) {
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
            }
        }
        // With no transparent group the loop did not reach the sky, so it follows the last opaque
        // one.
        if (!skyDrawn) DrawSky(f, stats);
        glBindVertexArray(0);
    }

    // Whether the shadow map drawn for an earlier frame can stand in for this frame's: of the
    // same size and light, and from a view moved by at most a twentieth of the map's width.
    bool MapServes(const FrameList& f) const {
        if (!mapValid || shadowMapSize != f.shadowMapSize) return false;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) {
                const float d = std::fabs(f.shadowViewProj.m[c][r] - mapViewProj.m[c][r]);
                // Columns 0 to 2 hold the direction and scale and must match but for rounding.
                // Column 3 is the offset in clip space, which is 2 wide, so 0.1 is a twentieth of
                // the map. A larger move would leave too much of the view outside the old map.
                if (d > (c == 3 ? 0.1f : 1e-5f)) return false;
            }
        return true;
    }

    // Drawn after the opaque meshes at the far plane, so only uncovered pixels pay for it.
    void DrawSky(const FrameList& f, RenderStats& stats) {
        const FrameView& v = f.camera;
        glUseProgram(sky.id);
        // The shader takes the corners of the screen back through this inverse to points on the
        // far plane and gets its view rays from them, so the sky needs no geometry.
        glUniformMatrix4fv(skyInvViewProj, 1, GL_FALSE, v.viewProj.Inverse().Data());
        glUniform3f(skyCameraPos, v.position.x, v.position.y, v.position.z);
        glUniform3f(skyTop, f.skyTop.r, f.skyTop.g, f.skyTop.b);
        glUniform3f(skyHorizon, f.skyHorizon.r, f.skyHorizon.g, f.skyHorizon.b);
        glUniform3f(skyGround, f.skyGround.r, f.skyGround.g, f.skyGround.b);
        // The sky's depth is exactly 1, the value the depth buffer was cleared to. The usual
        // GL_LESS would reject it everywhere; GL_LEQUAL lets it through where no mesh has written.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        // The triangle's corners (-1,-1), (3,-1) and (-1,3) run counter-clockwise, which counts as
        // the back here, so with culling on the sky would vanish.
        glDisable(GL_CULL_FACE);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
        glEnable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);
    }

    // Builds the vertices of billboards, ribbons and lines from the queue, then draws lines,
    // ribbons and billboards in that order, with at most one draw call for each kind. It comes
    // after the meshes, whose depth hides the effects behind them.
    void DrawEffects(const FrameList& f, RenderStats& stats) {
        const DrawQueue& q = *f.queue;
        Vector3 camRight = f.camera.right, camUp = f.camera.up, camPos = f.camera.position;
        billboards.Clear();
        for (const Billboard& b : q.billboards) {
            float a = b.rotation * Deg2Rad, h = b.size * 0.5f;
            // Turns the camera's right and up axes by the billboard's rotation, so the quad keeps
            // facing the view. At 0 degrees `r` is right and `u` is up; at 90 degrees `r` is up
            // and `u` is left. Both have half the size as their length, as they reach from the
            // centre to the edges.
            Vector3 r = (camRight * std::cos(a) + camUp * std::sin(a)) * h;
            Vector3 u = (camUp * std::cos(a) - camRight * std::sin(a)) * h;
            billboards.Quad({b.position - r - u, {0, 0}, b.color}, {b.position - r + u, {0, 1}, b.color},
                            {b.position + r + u, {1, 1}, b.color}, {b.position + r - u, {1, 0}, b.color});
        }
        ribbons.Clear();
        for (size_t k = 0; k < q.ribbonStarts.size(); ++k) {
            size_t begin = q.ribbonStarts[k];
            // A ribbon ends where the next one starts, and the last one ends with the points.
            size_t end = k + 1 < q.ribbonStarts.size() ? q.ribbonStarts[k + 1] : q.ribbonPoints.size();
            // One point has no direction, and the division by end - begin - 1 below needs at least
            // two. Comparing with begin + 2 rather than subtracting avoids wrapping below zero in
            // unsigned numbers.
            if (end > q.ribbonPoints.size() || end < begin + 2) continue;
            for (size_t i = begin; i < end; ++i) {
                const RibbonPoint& p = q.ribbonPoints[i];
                // The direction at a point runs from its predecessor to its successor, which makes
                // the bends smooth. At the two ends the point itself stands in for the missing
                // neighbour.
                Vector3 along = q.ribbonPoints[std::min(i + 1, end - 1)].position -
                                q.ribbonPoints[i > begin ? i - 1 : begin].position;
                // Perpendicular both to the ribbon and to the line towards the camera, so the
                // strip shows its full width to the viewer from any side.
                Vector3 side = Vector3::Cross(along, camPos - p.position).Normalized() * (p.width * 0.5f);
                float t = static_cast<float>(i - begin) / static_cast<float>(end - begin - 1);
                auto base = static_cast<uint32_t>(ribbons.vertices.size());
                ribbons.vertices.push_back({p.position - side, {t, 0}, p.color});
                ribbons.vertices.push_back({p.position + side, {t, 1}, p.color});
                // Each point adds two vertices, so offsets 0 and 1 are this point's sides and 2
                // and 3 the next point's. The two triangles between them are left out at the last
                // point, which has no next.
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
        glUniformMatrix4fv(colorViewProj, 1, GL_FALSE, f.camera.viewProj.Data());
        // Lines go first, while blending is still off and depth is still written, so ribbons and
        // billboards behind a line are hidden by it.
        if (!lines.vertices.empty()) {
            glUniform1i(colorMode, 0);
            lines.Upload();
            glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines.vertices.size()));
            ++stats.drawCalls;
        }
        // Ribbons and billboards are seen from both sides, blend, and leave the depth alone so
        // that their soft edges do not cut holes into each other.
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        if (!ribbons.indices.empty()) {
            glUniform1i(colorMode, 3);
            ribbons.Upload();
            glDrawRangeElements(GL_TRIANGLES, 0, static_cast<GLuint>(ribbons.vertices.size() - 1),
                                static_cast<GLsizei>(ribbons.indices.size()), ribbons.indexType, nullptr);
            ++stats.drawCalls;
        }
        if (!billboards.vertices.empty()) {
            glUniform1i(colorMode, 1);
            // Upload binds the billboards' vertex array, which Ensure needs bound when it has to
            // refill the shared index buffer. The index type is read after Ensure, since that may
            // change it.
            billboards.Upload();
            const auto quads = static_cast<uint32_t>(q.billboards.size());
            quadIndices.Ensure(quads);
            glDrawRangeElements(GL_TRIANGLES, 0, quads * 4 - 1, static_cast<GLsizei>(quads * 6),
                                quadIndices.type, nullptr);
            ++stats.drawCalls;
            stats.billboards = static_cast<int>(q.billboards.size());
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        glBindVertexArray(0);
    }

    // Uploads the queue's UI quads in one go and draws each batch as a range of them. It uses
    // nothing of the camera, so it also works on a frame without a view.
    void DrawUi(const FrameList& f, RenderStats& stats) {
        const DrawQueue& q = *f.queue;
        if (q.uiQuads.empty()) return;
        ui.Clear();
        for (const UiQuad& quad : q.uiQuads)
            ui.Quad({quad.corners[0], quad.uv[0], quad.color}, {quad.corners[1], quad.uv[1], quad.color},
                    {quad.corners[2], quad.uv[2], quad.color}, {quad.corners[3], quad.uv[3], quad.color});
        ui.Upload();
        quadIndices.Ensure(static_cast<uint32_t>(q.uiQuads.size()));
        // Screen pixels (origin bottom left) to clip space.
        Matrix4x4 pixels =
            Matrix4x4::Orthographic(0, static_cast<float>(f.width), 0, static_cast<float>(f.height), -1, 1);
        glUseProgram(color.id);
        glUniformMatrix4fv(colorViewProj, 1, GL_FALSE, pixels.Data());
        glUniform1i(colorTexture, 0);
        glActiveTexture(GL_TEXTURE0);
        // Without a depth test the order of drawing decides: later batches cover earlier ones.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        for (const UiBatch& b : f.uiBatches) {
            // Mode 2 multiplies the image by the quad's colour, and mode 0 uses the colour alone.
            glUniform1i(colorMode, b.image ? 2 : 0);
            if (b.image) glBindTexture(GL_TEXTURE_2D, TextureFor(b.image, FilterMode::Bilinear, false));
            // A clip rectangle without width or height means no clipping, not that nothing is
            // shown.
            bool clip = b.clip.width > 0 && b.clip.height > 0;
            if (clip) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(static_cast<GLint>(std::floor(b.clip.x)), static_cast<GLint>(std::floor(b.clip.y)),
                          static_cast<GLsizei>(std::ceil(b.clip.width)),
                          static_cast<GLsizei>(std::ceil(b.clip.height)));
            }
            // The shared indices cover the quads from the first one on, so a batch needs an offset
            // and no base vertex. A batch of 5 from quad 10 uses vertices 40 to 59 and 30 indices,
            // starting at index 60.
            glDrawRangeElements(GL_TRIANGLES, b.first * 4, (b.first + b.count) * 4 - 1,
                                static_cast<GLsizei>(b.count * 6), quadIndices.type,
                                quadIndices.Offset(b.first));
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

// Impl compiles the shaders and makes its GL objects straight away, so a GL context must be
// current, and a shader that fails to build throws from here.
GlRenderer::GlRenderer() : impl(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;

std::unique_ptr<RenderTarget> GlRenderer::CreateRenderTarget(int width, int height, int depthBits) {
    // Sizes below 1 are raised to 1, since a framebuffer cannot be complete with an empty
    // attachment.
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
    // As glClear skips the depth buffer while depth writing is off, it is switched on first,
    // whatever an earlier draw left behind.
    glDepthMask(GL_TRUE);
    glClear((depth ? GL_DEPTH_BUFFER_BIT : 0) | (color ? GL_COLOR_BUFFER_BIT : 0));
}

void GlRenderer::DrawTexture(Rect area, const Texture& texture, const Material* material) {
    glBindFramebuffer(GL_FRAMEBUFFER, FboOf(current));
    // Covers the whole target, so `area` counts in fractions of it. With no target set, the
    // viewport stays as it is, which is why DrawFrame leaves it at the frame's size.
    if (current) glViewport(0, 0, current->Width(), current->Height());
    Impl& m = *impl;
    // The draw replaces the pixels under `area`, alpha included.
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(m.blit.id);
    glUniform4f(m.blitRect, area.x, area.y, area.width, area.height);
    // Without a material the texture is drawn unchanged, as white multiplies each channel by 1.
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
    // The shader takes the corners from the vertex number's two low bits: (0,0), (1,0), (0,1),
    // (1,1), in the order a strip needs for a quad.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    // Depth testing goes back on, while blending and culling stay off: DrawFrame switches culling
    // on again and the passes that blend enable it themselves.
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
    // GL returns the lowest row first and the rows are copied in that order, so row `destY` of the
    // image gets the bottom row of the source. Copying row by row is needed as the image may be
    // wider than the part read.
    for (int y = 0; y < h; ++y)
        std::memcpy(&destination.At(destX, destY + y), &buf[static_cast<size_t>(y) * w],
                    static_cast<size_t>(w) * sizeof(Color32));
    destination.Touch();
}

void GlRenderer::DrawFrame(const FrameList& f) {
    stats = {};
    Impl& m = *impl;
    // Sets the common state anew at each frame, because DrawTexture may have run in between and
    // leaves culling off.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // front faces wind clockwise on screen in the engine's left-handed frame
    // Colour blends by the source's alpha, but alpha itself adds up as coverage: 0.5 over 0.5
    // gives 0.5 + 0.5 * 0.5 = 0.75. Weighting the source's alpha by itself, as the colour is,
    // would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // One upload serves the shadow pass and the view, since the groups of both index the same
    // instances; it therefore has to come before either of them.
    if (f.hasView && !f.instances.empty()) {
        Fill(GL_TEXTURE_BUFFER, m.instanceVbo, m.instanceBytes, f.instances.data(),
             f.instances.size() * sizeof(FrameInstance));
        glActiveTexture(GL_TEXTURE0 + InstanceUnit);
        glBindTexture(GL_TEXTURE_BUFFER, m.instanceTexture);
        glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, m.instanceVbo);
        glActiveTexture(GL_TEXTURE0);
    }
    // The view is drawn with the shadow map of the frame before where that map serves, and this
    // frame's casters go into the map after the view, for the next frame: the software rasteriser
    // then draws the view while the casters are set up, where the view had to wait for the map.
    // Casters that moved show their shadows one frame late. A map that no longer serves (the
    // first, a cut to another view) is drawn first; one that holds just these casters is kept.
    const bool shadows = f.hasView && f.shadows;
    const uint64_t casters = shadows ? ShadowMapDigest(f) : 0;
    const bool drawFirst = shadows && !m.MapServes(f);
    if (drawFirst) m.DrawShadowMap(f, casters, stats);
    const bool drawAfter = shadows && !drawFirst && casters != m.mapDigest;

    // Needed even if the target has not changed, since a shadow pass may just have bound its own
    // framebuffer and viewport.
    glBindFramebuffer(GL_FRAMEBUFFER, FboOf(screenTarget));
    glViewport(0, 0, f.width, f.height);
    Color bg = f.hasView ? f.camera.background : Color::Black();
    glClearColor(bg.r, bg.g, bg.b, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (f.hasView) {
        m.DrawMeshes(f, stats);
        m.DrawEffects(f, stats);
    }
    m.DrawUi(f, stats);
    if (drawAfter) {
        m.DrawShadowMap(f, casters, stats);
        // The shadow pass left the viewport at the map's size; DrawTexture to the window does not
        // set one of its own and would otherwise draw at that size.
        glViewport(0, 0, f.width, f.height);
        RedrawNext();  // a still screen is shown with its own casters' shadows
    }
    // A frame without shadows gives up the map, so the next one with shadows draws it first
    // instead of starting with casters from long before.
    if (!shadows) m.mapValid = false;
    // `screenTarget`, which the frame went to, can differ from the target set by the caller, so
    // the caller's is bound again for the calls that follow.
    glBindFramebuffer(GL_FRAMEBUFFER, FboOf(current));
}

}  // namespace Gv
