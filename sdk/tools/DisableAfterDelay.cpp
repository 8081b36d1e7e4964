/*
 * Waits out `delay` in a coroutine started on the first run, then switches its object off.
 */
#include "sdk/tools/DisableAfterDelay.h"

#include "engine/core/SceneObject.h"

namespace Quillfern::Tools {

void DisableAfterDelay::OnFirstRun() {
    StartRoutine(Co_Disable());
}

Gv::Routine DisableAfterDelay::Co_Disable() {
    co_await Gv::WaitForSeconds{delay};
    Object().SetActive(false);
}

}  // namespace Quillfern::Tools
