#include "game/GameTypes.h"

#include "engine/data/Reflection.h"
#include "game/audio/AudioManager.h"
#include "game/flow/Loader.h"
#include "sdk/SdkTypes.h"

namespace Quillfern::Gravelin {

void RegisterGameTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterSdkTypes();
    Gv::TypeRegistry::Register<AudioManager>();
    Gv::TypeRegistry::Register<Loader>();
    Quillfern::RegisterSdkTypes();
}

}  // namespace Quillfern::Gravelin
