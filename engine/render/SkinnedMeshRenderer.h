#pragma once
// A mesh whose vertices follow bone objects. Each vertex has up to two bone influences with weights;
// the pose is computed on the CPU when asked (BakeMesh), from the bones' current world poses against
// their bind poses, which are taken from where the bones stand when the component is created (or
// when SetBindPose is called). Vertices with no influence, or whose bones are gone, stay where the
// bind pose puts them relative to the renderer's own object.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Reflection.h"
#include "engine/render/Mesh.h"

namespace Gv {

/// Up to two bone influences of one vertex; indices into the renderer's `bones`, -1 for none.
struct BoneWeight {
    GRAVELIN_RECORD(BoneWeight)
public:
    int bone0 = -1;
    float weight0 = 0;
    int bone1 = -1;
    float weight1 = 0;

    static void Reflect(TypeBuilder<BoneWeight>& t) {
        t.Field("bone0", &BoneWeight::bone0)
            .Field("weight0", &BoneWeight::weight0)
            .Field("bone1", &BoneWeight::bone1)
            .Field("weight1", &BoneWeight::weight1);
    }
};

class SkinnedMeshRenderer : public Component {
    GRAVELIN_COMPONENT(SkinnedMeshRenderer)
public:
    /// The bind-pose mesh: a built-in shape name or a mesh resource path, resolved at creation.
    std::string mesh = "Box";
    /// The bone objects; BoneWeight indices point into this list.
    std::vector<Handle<SceneObject>> bones;
    /// One entry per vertex of the mesh (missing entries mean no influence). Weights are normalised.
    std::vector<BoneWeight> boneWeights;

    static void Reflect(TypeBuilder<SkinnedMeshRenderer>& t) {
        t.Field("mesh", &SkinnedMeshRenderer::mesh)
            .Field("bones", &SkinnedMeshRenderer::bones)
            .Field("boneWeights", &SkinnedMeshRenderer::boneWeights);
    }

    /// Replaces the bind-pose mesh (shared, not copied) and takes the bind pose again.
    void SetSharedMesh(std::shared_ptr<Mesh> m);
    const Mesh* SharedMesh() const { return sharedMesh.get(); }
    /// Takes the bones' current poses, relative to this object, as the bind pose.
    void SetBindPose();
    /// Writes the current skinned shape into `out` in this object's local space: positions and
    /// normals skinned, uvs and triangles copied; bumps `out.version`. Reuses `out`'s storage.
    void BakeMesh(Mesh& out);

protected:
    void OnCreate() override;

private:
    std::shared_ptr<Mesh> sharedMesh;
    std::vector<Matrix4x4> bindPoses;  // bone space from this object's space at bind time
    std::vector<Matrix4x4> skinning;   // per bone: this object's space, bind pose to current pose
};

}  // namespace Gv
