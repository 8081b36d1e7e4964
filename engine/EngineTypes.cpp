#include "engine/EngineTypes.h"

namespace Gv {

void RegisterEngineTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    // Each engine module registers its component types here, one line per module.
}

}  // namespace Gv
