#include "engine/render/FrameDigest.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "engine/render/DrawQueue.h"
#include "engine/render/Image.h"
#include "engine/render/Mesh.h"

namespace Gv {

namespace {

// Plain float (and pointer) aggregates hashed by their bytes: none may hold padding, whose bytes
// are unspecified and would make equal frames differ.
static_assert(sizeof(FrameInstance) == 16 * sizeof(float) + sizeof(Color));
static_assert(sizeof(Billboard) == sizeof(Vector3) + sizeof(float) + sizeof(Color) + sizeof(float));
static_assert(sizeof(RibbonPoint) == sizeof(Vector3) + sizeof(float) + sizeof(Color));
static_assert(sizeof(DebugLine) == 2 * sizeof(Vector3) + sizeof(Color));
static_assert(sizeof(UiQuad) == 8 * sizeof(Vector2) + sizeof(Color) + sizeof(void*) + sizeof(Rect));

// Eight bytes a step: each word is mixed in by a multiply and a rotation, both one-to-one, so
// inputs of one length that differ in a single word never give the same value; a tail shorter than
// a word goes a byte a step (FNV-1a). Hashing a byte a step took a dependent multiply per byte, a
// fifth of a millisecond for a battle's frame list.
class Hasher {
public:
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        size_t i = 0;
        for (; i + sizeof(uint64_t) <= size; i += sizeof(uint64_t)) {
            uint64_t word;
            std::memcpy(&word, p + i, sizeof word);
            h = std::rotl((h ^ word) * 0x9E3779B97F4A7C15ull, 29);
        }
        for (; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    template <typename T>
    void Add(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        Bytes(&value, sizeof(T));
    }
    // A pointer counts by its address (what it points to is hashed separately where it matters).
    template <typename T>
    void Add(const T* pointer) {
        Add(reinterpret_cast<std::uintptr_t>(pointer));
    }
    template <typename T>
    void All(const std::vector<T>& values) {
        Add(values.size());
        Bytes(values.data(), values.size() * sizeof(T));
    }
    uint64_t Value() const { return h; }

private:
    uint64_t h = 14695981039346656037ull;
};

void AddGroups(Hasher& h, const std::vector<InstanceGroup>& groups) {
    h.Add(groups.size());
    for (const InstanceGroup& g : groups) {
        h.Add(g.first), h.Add(g.count);
        h.Add(g.mesh), h.Add(g.mesh ? g.mesh->version : 0u);
        h.Add(g.image), h.Add(g.image ? g.image->version : 0u);
        h.Add(g.filter), h.Add(g.mipmaps), h.Add(g.shader), h.Add(g.castsShadows);
    }
}

void AddView(Hasher& h, const FrameView& v) {
    h.Add(v.view), h.Add(v.projection), h.Add(v.position), h.Add(v.background), h.Add(v.sky);
}

}  // namespace

uint64_t FrameDigest(const FrameList& f) {
    Hasher h;
    h.Add(f.width), h.Add(f.height), h.Add(f.hasView);
    if (f.hasView) {
        AddView(h, f.camera);
        h.Add(f.lightDirection), h.Add(f.lightColor), h.Add(f.ambient), h.Add(f.fillLight);
        h.Add(f.shadows), h.Add(f.shadowViewProj), h.Add(f.shadowMapSize), h.Add(f.shadowStrength);
        h.Add(f.skyTop), h.Add(f.skyHorizon), h.Add(f.skyGround), h.Add(f.fogStart), h.Add(f.fogEnd);
        h.All(f.instances);
        AddGroups(h, f.groups);
        AddGroups(h, f.shadowGroups);
    }
    if (const DrawQueue* q = f.queue) {
        h.All(q->billboards);
        h.All(q->ribbonPoints);
        h.All(q->ribbonStarts);
        h.All(q->lines);
        h.All(q->uiQuads);
        // What the UI's images hold now: text and atlases are redrawn into the same image.
        for (const UiQuad& quad : q->uiQuads) h.Add(quad.image ? quad.image->version : 0u);
    }
    return h.Value();
}

uint64_t ShadowMapDigest(const FrameList& f) {
    Hasher h;
    h.Add(f.shadows), h.Add(f.shadowMapSize), h.Add(f.shadowViewProj);
    for (const InstanceGroup& g : f.shadowGroups) {
        h.Add(g.mesh), h.Add(g.mesh ? g.mesh->version : 0u), h.Add(g.count);
        for (uint32_t i = g.first; i < g.first + g.count; ++i)
            h.Bytes(f.instances[i].model, sizeof f.instances[i].model);
    }
    return h.Value();
}

}  // namespace Gv
