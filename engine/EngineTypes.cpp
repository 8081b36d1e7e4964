#include "engine/EngineTypes.h"

#include "engine/data/Reflection.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/render/Camera.h"

namespace Gv {

void RegisterEngineTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    // Each engine module registers its component types here, one line per module.
    TypeRegistry::Register<Camera>();
    TypeRegistry::Register<NavMeshSource>();
    TypeRegistry::Register<NavMeshAgent>();
}

}  // namespace Gv
