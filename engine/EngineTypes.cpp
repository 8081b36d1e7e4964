#include "engine/EngineTypes.h"

#include "engine/data/Reflection.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"

namespace Gv {

void RegisterEngineTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    // Each engine module registers its component types here, one line per module.
    TypeRegistry::Register<Camera>();
    TypeRegistry::Register<MeshRenderer>();
    TypeRegistry::Register<Light>();
}

}  // namespace Gv
