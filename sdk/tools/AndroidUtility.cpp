/*
 * Reads the device's Android SDK number through the engine's Java bridge on every call, throwing
 * JavaBridgeError when no engine is bound or the field read fails.
 */
#include "sdk/tools/AndroidUtility.h"

#include "engine/core/Engine.h"
#include "engine/device/JavaBridge.h"
#include "sdk/tools/Host.h"

namespace Quillfern::Tools {

int32_t AndroidUtility::GetSDKInt() {
    Gv::Engine* engine = Host::Get();
    if (!engine) throw JavaBridgeError("cannot read android.os.Build$VERSION.SDK_INT: no engine is bound");
    Gv::JavaResult<int> result =
        engine->Service<Gv::JavaBridge>().GetStaticIntField("android.os.Build$VERSION", "SDK_INT");
    if (!result) throw JavaBridgeError(result.error);
    return *result.value;
}

}  // namespace Quillfern::Tools
