/*
 * Fills the type registry with the engine's component types in one pass that takes effect a single
 * time per process. Most types are named here directly as template arguments, which is why their
 * headers are included, while the UI types come in through the UI module's own function. A flag
 * inside the function guards the whole pass, so callers may call it repeatedly without keeping
 * track.
 */
#include "engine/EngineTypes.h"

#include "engine/audio/AudioSource.h"
#include "engine/data/Reflection.h"
#include "engine/pool/ObjectPool.h"
#include "engine/anim/Animator.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/PlayableDirector.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/data/Reflection.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/TrailRenderer.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiTypes.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/kits/Destructible.h"

namespace Gv {

void RegisterEngineTypes() {
    // The flag lives as long as the process and not per engine object. No lock covers the test and
    // the set, so the first call belongs on one thread.
    static bool done = false;
    if (done) return;
    // Set before the registrations, so a nested call returns at once instead of starting the list
    // again.
    done = true;
    // Each engine module registers its component types here, one line per module.
    TypeRegistry::Register<Camera>();
    TypeRegistry::Register<PooledObject>();
    TypeRegistry::Register<AudioSource>();
    UI::RegisterUiTypes();
    TypeRegistry::Register<Animator>();
    TypeRegistry::Register<ParticleSystem>();
    TypeRegistry::Register<TrailRenderer>();
    TypeRegistry::Register<VirtualCamera>();
    TypeRegistry::Register<CameraBrain>();
    TypeRegistry::Register<PlayableDirector>();
    TypeRegistry::Register<BoxCollider>();
    TypeRegistry::Register<SphereCollider>();
    TypeRegistry::Register<CapsuleCollider>();
    TypeRegistry::Register<MeshCollider>();
    TypeRegistry::Register<Rigidbody>();
    TypeRegistry::Register<CharacterJoint>();
    UI::RegisterUiTypes();
    TypeRegistry::Register<NavMeshSource>();
    TypeRegistry::Register<NavMeshAgent>();
    TypeRegistry::Register<MeshRenderer>();
    TypeRegistry::Register<Light>();
    TypeRegistry::Register<BoxCollider>();
    TypeRegistry::Register<SphereCollider>();
    TypeRegistry::Register<CapsuleCollider>();
    TypeRegistry::Register<MeshCollider>();
    TypeRegistry::Register<Rigidbody>();
    TypeRegistry::Register<CharacterJoint>();
    TypeRegistry::Register<Destructible>();
}

}  // namespace Gv
