/*
 * Deforms a mesh on the CPU so that its vertices follow bone objects. OnCreate finds the mesh,
 * reports bone indices out of range and records the bind pose; from then on BakeMesh combines that
 * pose with the bones' current transforms and writes the result into a mesh the caller owns. The
 * source mesh is only read, so repeated bakes don't accumulate.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/Engine.h"
#include "engine/data/Resources.h"

namespace Gv {

void SkinnedMeshRenderer::OnCreate() {
    if (!sharedMesh) {
        sharedMesh = Mesh::BuiltIn(mesh);
        std::string error;
        if (!sharedMesh)
            if (Resources* res = GetEngine().Get<Resources>()) {
                auto loaded = res->TryLoad<Mesh>(mesh);
                if (loaded) sharedMesh = *loaded;
                error = loaded.Error();
            }
        if (!sharedMesh)
            GetEngine().GetLog().Error("SkinnedMeshRenderer on '" + Object().Name() + "': no mesh named '" +
                                       mesh + "'" + (error.empty() ? "" : " (" + error + ")"));
    }
    // Bad indices are only reported here, at most once per vertex because of the break; BakeMesh
    // skips them again on its own. An index of -1 is valid and means no influence.
    for (size_t i = 0; i < boneWeights.size(); ++i) {
        const BoneWeight& w = boneWeights[i];
        for (int b : {w.bone0, w.bone1})
            if (b < -1 || b >= static_cast<int>(bones.size())) {
                GetEngine().GetLog().Error("SkinnedMeshRenderer on '" + Object().Name() + "': vertex " +
                                           std::to_string(i) + " names bone " + std::to_string(b) + " of " +
                                           std::to_string(bones.size()) + "; that influence is ignored");
                break;
            }
    }
    SetBindPose();
}

void SkinnedMeshRenderer::SetSharedMesh(std::shared_ptr<Mesh> m) {
    sharedMesh = std::move(m);
    mesh = sharedMesh ? sharedMesh->name : "";
    SetBindPose();
}

void SkinnedMeshRenderer::SetBindPose() {
    const Matrix4x4 toWorld = Object().LocalToWorldMatrix();
    bindPoses.assign(bones.size(), Matrix4x4::Identity());
    // A bone that is gone keeps the identity matrix, so the indices still line up with `bones`.
    for (size_t i = 0; i < bones.size(); ++i)
        if (SceneObject* bone = bones[i].Get()) bindPoses[i] = bone->WorldToLocalMatrix() * toWorld;
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out) {
    // With no mesh the output is emptied, and its version still rises so that the change can be
    // noticed.
    if (!sharedMesh) {
        out.positions.clear(), out.normals.clear(), out.uvs.clear(), out.indices.clear();
        ++out.version;
        return;
    }
    // Covers bones added or removed since the last bind; swapping one bone for another keeps the
    // count and does not rebind.
    if (bindPoses.size() != bones.size()) SetBindPose();
    const Matrix4x4 toLocal = Object().WorldToLocalMatrix();
    skinning.resize(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        SceneObject* bone = bones[i].Get();
        // Read right to left: bind-time object space to bone space, to the world, back to this
        // object. With the object at the origin and a bone bound at x = 2, a vertex at x = 3 is 1
        // from the bone; once the bone moves to x = 5, the vertex lands at 6.
        skinning[i] = bone ? toLocal * bone->LocalToWorldMatrix() * bindPoses[i] : Matrix4x4::Identity();
    }

    const Mesh& src = *sharedMesh;
    const size_t n = src.positions.size();
    out.name = src.name;
    out.positions.resize(n);
    out.normals.resize(src.normals.size());
    for (size_t v = 0; v < n; ++v) {
        Vector3 p = src.positions[v];
        Vector3 nrm = v < src.normals.size() ? src.normals[v] : Vector3{};
        Vector3 sp{}, sn{};
        float total = 0;
        if (v < boneWeights.size()) {
            const BoneWeight& w = boneWeights[v];
            for (auto [b, weight] : {std::pair{w.bone0, w.weight0}, std::pair{w.bone1, w.weight1}}) {
                if (b < 0 || b >= static_cast<int>(skinning.size()) || weight <= 0) continue;
                sp = sp + skinning[b].MultiplyPoint(p) * weight;
                sn = sn + skinning[b].MultiplyVector(nrm) * weight;
                total += weight;
            }
        }
        // Dividing by the sum lets weights have any scale: 3 and 1 act as 0.75 and 0.25. A total
        // of 0 leaves the vertex at its source position.
        if (total > 0) {
            p = sp * (1 / total);
            nrm = sn.Normalized();
        }
        out.positions[v] = p;
        if (v < out.normals.size()) out.normals[v] = nrm;
    }
    out.uvs.assign(src.uvs.begin(), src.uvs.end());
    out.indices.assign(src.indices.begin(), src.indices.end());
    ++out.version;
}

}  // namespace Gv
