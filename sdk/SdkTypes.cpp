#include "sdk/SdkTypes.h"

#include "engine/EngineTypes.h"
#include "engine/data/Reflection.h"
#include "sdk/lang/UILangComponents.h"
#include "sdk/tools/DisableAfterDelay.h"
#include "sdk/tools/Timers.h"

namespace Quillfern {

void RegisterSdkTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    Gv::RegisterEngineTypes();
    Gv::TypeRegistry::Register<Tools::TimeMachine>();
    Gv::TypeRegistry::Register<Tools::DisableAfterDelay>();
    Gv::TypeRegistry::Register<Lang::UILangText>();
    Gv::TypeRegistry::Register<Lang::UILangTextLabel>();
    Gv::TypeRegistry::Register<Lang::UILangImage>();
}

}  // namespace Quillfern
