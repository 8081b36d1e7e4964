/*
 * Answers a field read with no value and an error text naming the class and field, which goes to
 * the log and to the caller alike.
 */
#include "engine/device/JavaBridge.h"

#include "engine/core/Engine.h"

namespace Gv {

JavaBridge::JavaBridge(Engine& engine) : log(engine.GetLog()) {}

JavaResult<int> JavaBridge::GetStaticIntField(std::string_view className, std::string_view fieldName) {
    JavaResult<int> result;
    result.error = "Java bridge: cannot read " + std::string(className) + "." + std::string(fieldName) +
                   ": there is no Java VM on this platform (Android only)";
    log.Error(result.error);
    return result;
}

}  // namespace Gv
