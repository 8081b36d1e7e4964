#include "game/GameTypes.h"

#include "engine/data/Reflection.h"
#include "game/enemies/DestructibleProps.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemySpawner.h"
#include "game/enemies/Ragdoll.h"
#include "game/enemies/VCamsManager.h"
#include "sdk/SdkTypes.h"

namespace Quillfern::Gravelin {

void RegisterGameTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    Quillfern::RegisterSdkTypes();
    Gv::TypeRegistry::Register<::Ragdoll>();
    Gv::TypeRegistry::Register<Enemy>();
    Gv::TypeRegistry::Register<EnemySpawner>();
    Gv::TypeRegistry::Register<VCamsManager>();
    Gv::TypeRegistry::Register<DestructibleWrapper>();
    Gv::TypeRegistry::Register<ExplosiveDestructibleObject>();
    Gv::TypeRegistry::Register<HideAndDestroy>();
}

}  // namespace Quillfern::Gravelin
