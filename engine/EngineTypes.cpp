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
#include "engine/render/Camera.h"
#include "engine/ui/UiTypes.h"

namespace Gv {

void RegisterEngineTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    // Each engine module registers its component types here, one line per module.
    TypeRegistry::Register<Camera>();
    TypeRegistry::Register<PooledObject>();
    TypeRegistry::Register<AudioSource>();
    TypeRegistry::Register<Animator>();
    TypeRegistry::Register<ParticleSystem>();
    TypeRegistry::Register<TrailRenderer>();
    TypeRegistry::Register<VirtualCamera>();
    TypeRegistry::Register<CameraBrain>();
    TypeRegistry::Register<PlayableDirector>();
    UI::RegisterUiTypes();
}

}  // namespace Gv
