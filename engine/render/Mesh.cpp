/*
 * Builds the engine's primitive shapes in code and loads other meshes from JSON. Round shapes are
 * a profile of rings swept about Y, with flat caps added for the cylinder; flat ones are assembled
 * from four-vertex quads. Faces that need different normals or uvs get vertices of their own, so
 * hard edges stay sharp. BuiltIn makes a shape on its first request and pairs the round ones with
 * a coarser copy. Loading parses into a new mesh and returns it only after Validate has checked
 * the indices and filled in missing normals and uvs.
 */
#include "engine/render/Mesh.h"

#include <cmath>
#include <map>

#include "engine/data/Reflection.h"
#include "engine/data/Resources.h"

namespace Gv {

namespace {

// Adds a vertex and returns its index.
uint32_t Vertex(Mesh& m, Vector3 p, Vector3 n, Vector2 uv) {
    // The three arrays grow together, which keeps one normal and one uv per position.
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    return static_cast<uint32_t>(m.positions.size() - 1);
}

// Two triangles a-b-c, a-c-d, clockwise seen from the side the normal points to.
void Quad4(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// A surface of revolution about Y: `profile` gives (radius, y, normal radial part, normal y) per ring,
// bottom to top.
struct Ring {
    // `nr` and `ny` need not have unit length, since Revolve normalises the turned normal.
    float radius, y, nr, ny;
};
// Needs at least two rings and one segment, as it divides by rings - 1 and by segments. Indices
// count from `base`, so the mesh may already hold vertices.
void Revolve(Mesh& m, const std::vector<Ring>& rings, int segments) {
    uint32_t base = static_cast<uint32_t>(m.positions.size());
    for (size_t r = 0; r < rings.size(); ++r) {
        // `<=` repeats the first column at the end with u = 1 instead of 0; without it the texture
        // would run backwards across the last segment. 14 segments give 15 vertices a ring.
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * Pi * static_cast<float>(s) / static_cast<float>(segments);
            float cx = std::sin(a), cz = std::cos(a);
            const Ring& g = rings[r];
            Vertex(m, {cx * g.radius, g.y, cz * g.radius}, Vector3{cx * g.nr, g.ny, cz * g.nr}.Normalized(),
                   {static_cast<float>(s) / static_cast<float>(segments),
                    static_cast<float>(r) / static_cast<float>(rings.size() - 1)});
        }
    }
    uint32_t row = static_cast<uint32_t>(segments + 1);
    // A ring of no radius is a pole: the band next to it is a fan, without the quads' other halves.
    auto pole = [&](size_t r) { return std::fabs(rings[r].radius) < 1e-5f; };
    for (uint32_t r = 0; r + 1 < rings.size(); ++r)
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            // With 14 segments, base 0, r = 1 and s = 2: a = 17, b = 32, c = 33, d = 18. a and d
            // lie on the lower ring, b and c on the upper.
            uint32_t a = base + r * row + s, b = a + row, c = b + 1, d = a + 1;
            // The angle grows from +Z towards +X, which is leftwards seen from outside.
            if (!pole(r)) m.indices.insert(m.indices.end(), {a, d, c});
            // The default sphere has 8 bands of 14 segments: the two at the poles give 14
            // triangles each and the other six 28 each, 196 in all.
            if (!pole(r + 1)) m.indices.insert(m.indices.end(), {a, c, b});
        }
}

// A flat disc cap at height y facing up (+1) or down (-1).
void Cap(Mesh& m, float y, float radius, float facing, int segments) {
    uint32_t centre = Vertex(m, {0, y, 0}, {0, facing, 0}, {0.5f, 0.5f});
    uint32_t first = static_cast<uint32_t>(m.positions.size());
    // The rim closes with a repeated vertex, so the triangles can use first + s + 1 without
    // wrapping round.
    for (int s = 0; s <= segments; ++s) {
        float a = 2 * Pi * static_cast<float>(s) / static_cast<float>(segments);
        Vertex(m, {std::sin(a) * radius, y, std::cos(a) * radius}, {0, facing, 0},
               {0.5f + std::sin(a) * 0.5f, 0.5f + std::cos(a) * 0.5f});
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
        // Seen from above the angle runs clockwise, so the upward cap takes the rim in order; the
        // downward cap is seen from below and needs it reversed.
        if (facing > 0)
            m.indices.insert(m.indices.end(), {centre, first + s, first + s + 1});
        else
            m.indices.insert(m.indices.end(), {centre, first + s + 1, first + s});
    }
}

std::shared_ptr<Mesh> Named(const char* name) {
    auto m = std::make_shared<Mesh>();
    m->name = name;
    return m;
}

}  // namespace

std::shared_ptr<Mesh> Mesh::Box() {
    auto m = Named("Box");
    // Each face: its normal and the right (u) and up (v) axes of a viewer looking at it from outside.
    const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (Vector3 n : normals) {
        // The helper must not be parallel to the normal, or the cross product would be zero: top
        // and bottom take Z, the sides Y.
        Vector3 helper = std::fabs(n.y) > 0.5f ? Vector3{0, 0, 1} : Vector3{0, 1, 0};
        // For n = (0, 0, -1) this gives u = (1, 0, 0) and v = (0, 1, 0), so the first corner is
        // (-0.5, -0.5, -0.5).
        Vector3 u = Vector3::Cross(n, helper);
        Vector3 v = Vector3::Cross(u, n);
        Vector3 c = n * 0.5f;
        uint32_t a = Vertex(*m, c - u * 0.5f - v * 0.5f, n, {0, 0});
        uint32_t b = Vertex(*m, c - u * 0.5f + v * 0.5f, n, {0, 1});
        uint32_t cc = Vertex(*m, c + u * 0.5f + v * 0.5f, n, {1, 1});
        uint32_t d = Vertex(*m, c + u * 0.5f - v * 0.5f, n, {1, 0});
        Quad4(*m, a, b, cc, d);
    }
    return m;
}

std::shared_ptr<Mesh> Mesh::Sphere(int segments, int rings) {
    auto m = Named("Sphere");
    std::vector<Ring> profile;
    for (int r = 0; r <= rings; ++r) {
        // phi is the latitude from -90° to 90°. `rings` counts the bands, so 8 gives steps of
        // 22.5° and nine profile entries, the first and last being poles.
        float phi = -Pi / 2 + Pi * static_cast<float>(r) / static_cast<float>(rings);
        profile.push_back({0.5f * std::cos(phi), 0.5f * std::sin(phi), std::cos(phi), std::sin(phi)});
    }
    Revolve(*m, profile, segments);
    return m;
}

std::shared_ptr<Mesh> Mesh::Capsule(int segments, int ringsPerCap) {
    auto m = Named("Capsule");
    std::vector<Ring> profile;
    for (int r = 0; r <= ringsPerCap; ++r) {  // bottom hemisphere, centre y = -0.5
        float phi = -Pi / 2 + Pi / 2 * static_cast<float>(r) / static_cast<float>(ringsPerCap);
        profile.push_back({0.5f * std::cos(phi), -0.5f + 0.5f * std::sin(phi), std::cos(phi), std::sin(phi)});
    }
    // Both hemispheres have a ring at phi = 0, and the band between those two is the straight
    // wall. Three rings per cap make eight rings in all; v follows the ring index, not the height,
    // so the wall spans v from 3/7 to 4/7.
    for (int r = 0; r <= ringsPerCap; ++r) {  // top hemisphere, centre y = 0.5
        float phi = Pi / 2 * static_cast<float>(r) / static_cast<float>(ringsPerCap);
        profile.push_back({0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi), std::cos(phi), std::sin(phi)});
    }
    Revolve(*m, profile, segments);
    return m;
}

std::shared_ptr<Mesh> Mesh::Cylinder(int segments) {
    auto m = Named("Cylinder");
    Revolve(*m, {{0.5f, -1, 1, 0}, {0.5f, 1, 1, 0}}, segments);
    Cap(*m, 1, 0.5f, 1, segments);
    Cap(*m, -1, 0.5f, -1, segments);
    return m;
}

std::shared_ptr<Mesh> Mesh::Plane() {
    auto m = Named("Plane");
    Vector3 n{0, 1, 0};
    uint32_t a = Vertex(*m, {-5, 0, -5}, n, {0, 0});
    uint32_t b = Vertex(*m, {-5, 0, 5}, n, {0, 1});
    uint32_t c = Vertex(*m, {5, 0, 5}, n, {1, 1});
    uint32_t d = Vertex(*m, {5, 0, -5}, n, {1, 0});
    Quad4(*m, a, b, c, d);
    return m;
}

std::shared_ptr<Mesh> Mesh::Quad() {
    auto m = Named("Quad");
    Vector3 n{0, 0, -1};
    uint32_t a = Vertex(*m, {-0.5f, -0.5f, 0}, n, {0, 0});
    uint32_t b = Vertex(*m, {-0.5f, 0.5f, 0}, n, {0, 1});
    uint32_t c = Vertex(*m, {0.5f, 0.5f, 0}, n, {1, 1});
    uint32_t d = Vertex(*m, {0.5f, -0.5f, 0}, n, {1, 0});
    Quad4(*m, a, b, c, d);
    return m;
}

// The caller gets the shared instance itself, so editing it would change the shape for everyone
// who holds it.
std::shared_ptr<Mesh> Mesh::BuiltIn(const std::string& name) {
    // One shared instance of each shape for the whole run: renderers batch by mesh.
    static std::map<std::string, std::shared_ptr<Mesh>> shapes;
    if (auto it = shapes.find(name); it != shapes.end()) return it->second;
    // The round shapes come with a copy of eight segments around for when they look small.
    auto withCoarse = [](std::shared_ptr<Mesh> fine, std::shared_ptr<Mesh> coarse) {
        // Eight segments stray from the circle by 1 - cos(180° / 8) of its radius, half a pixel at
        // 6.6 pixels; the bounds' radius is never smaller than the round part's.
        fine->coarseBelowPixels = 0.5f / (1 - std::cos(Pi / 8));
        fine->coarse = std::move(coarse);
        return fine;
    };
    std::shared_ptr<Mesh> m;
    if (name == "Box")
        m = Box();
    else if (name == "Sphere")
        m = withCoarse(Sphere(), Sphere(8, 5));
    else if (name == "Capsule")
        m = withCoarse(Capsule(), Capsule(8, 2));
    else if (name == "Cylinder")
        m = withCoarse(Cylinder(), Cylinder(8));
    else if (name == "Plane")
        m = Plane();
    else if (name == "Quad")
        m = Quad();
    // Unknown names are not stored, so they leave no null entries in the map.
    if (m) shapes[name] = m;
    return m;
}

// Every check comes before the first write, so a rejected mesh keeps its data and version. An
// empty index list passes.
bool Mesh::Validate(std::string& error) {
    size_t n = positions.size();
    if (n == 0) return error = "the mesh has no positions", false;
    if (indices.size() % 3 != 0)
        return error =
                   "\"triangles\" holds " + std::to_string(indices.size()) + " indices, not a multiple of 3",
               false;
    // Must come before the normals are built, as that loop uses the indices unchecked.
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= n)
            return error = "\"triangles\"[" + std::to_string(i) + "] is " + std::to_string(indices[i]) +
                           ", past the last of " + std::to_string(n) + " positions",
                   false;
    if (!normals.empty() && normals.size() != n)
        return error = "\"normals\" must have one entry per position", false;
    if (!uvs.empty() && uvs.size() != n) return error = "\"uvs\" must have one entry per position", false;
    if (uvs.empty()) uvs.assign(n, Vector2{});
    // Normals already present are kept as they are: after moving positions, clear them first to
    // have them rebuilt.
    if (normals.empty()) {
        // Area-weighted face normals; clockwise front faces in a left-handed frame give (b-a) × (c-a).
        normals.assign(n, Vector3{});
        for (size_t i = 0; i < indices.size(); i += 3) {
            Vector3 a = positions[indices[i]], b = positions[indices[i + 1]], c = positions[indices[i + 2]];
            // The cross product's length is twice the triangle's area, which gives the weighting.
            // For a = (0, 0, 0), b = (0, 0, 1), c = (1, 0, 0) it is (0, 1, 0), facing up.
            Vector3 f = Vector3::Cross(b - a, c - a);
            for (int k = 0; k < 3; ++k) normals[indices[i + k]] += f;
        }
        for (auto& v : normals) v = v.Normalized();
    }
    // The built-in shape builders do not call Validate, so their meshes start at version 0.
    ++version;
    return true;
}

// A failed read is passed on as it is; malformed JSON, a missing key or a wrongly typed entry
// throws inside the try block and comes back as a LoadFailure naming the file.
Loaded<std::shared_ptr<Mesh>> Mesh::LoadAsset(Resources& r, const std::string& path) {
    std::string file = path + ".json";
    auto text = r.ReadFile(file);
    if (!text) return text.Failure();
    auto m = std::make_shared<Mesh>();
    m->name = path;
    try {
        Json j = Json::parse(*text);
        auto vec3s = [&](const char* key, std::vector<Vector3>& out, bool required) {
            if (!j.contains(key)) {
                if (required) throw std::runtime_error(std::string("missing \"") + key + "\"");
                return;
            }
            for (const auto& p : j.at(key)) {
                if (!p.is_array() || p.size() != 3)
                    throw std::runtime_error(std::string("\"") + key + "\" entries must be [x, y, z]");
                out.push_back({p[0].get<float>(), p[1].get<float>(), p[2].get<float>()});
            }
        };
        vec3s("positions", m->positions, true);
        vec3s("normals", m->normals, false);
        if (j.contains("uvs"))
            for (const auto& p : j.at("uvs")) {
                if (!p.is_array() || p.size() != 2)
                    throw std::runtime_error("\"uvs\" entries must be [u, v]");
                m->uvs.push_back({p[0].get<float>(), p[1].get<float>()});
            }
        if (!j.contains("triangles")) throw std::runtime_error("missing \"triangles\"");
        for (const auto& i : j.at("triangles")) {
            // Checked before the unsigned conversion, where -1 would wrap to 4294967295. An index
            // written as 1.0 is a float to the JSON library and is rejected too.
            if (!i.is_number_integer() || i.get<long long>() < 0)
                throw std::runtime_error("\"triangles\" must hold non-negative integers");
            m->indices.push_back(i.get<uint32_t>());
        }
    } catch (const std::exception& e) {
        return LoadFailure{file, "", "", e.what()};
    }
    std::string why;
    if (!m->Validate(why)) return LoadFailure{file, "", "", why};
    return m;
}

}  // namespace Gv
