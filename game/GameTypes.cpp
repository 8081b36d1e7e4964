#include "game/GameTypes.h"

#include "engine/data/Reflection.h"
#include "sdk/SdkTypes.h"

namespace Quillfern::Gravelin {

void RegisterGameTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    Quillfern::RegisterSdkTypes();
}

}  // namespace Quillfern::Gravelin
