#include "engine/EngineTypes.h"

#include "engine/data/Reflection.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"

namespace Gv {

void RegisterEngineTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    // Each engine module registers its component types here, one line per module.
    TypeRegistry::Register<Camera>();
    TypeRegistry::Register<BoxCollider>();
    TypeRegistry::Register<SphereCollider>();
    TypeRegistry::Register<CapsuleCollider>();
    TypeRegistry::Register<MeshCollider>();
    TypeRegistry::Register<Rigidbody>();
    TypeRegistry::Register<CharacterJoint>();
}

}  // namespace Gv
