/*
 * Setting up flips a one-way flag and logs it; a repeated call logs a warning and stops there.
 */
#include "engine/device/PublisherKit.h"

#include "engine/core/Engine.h"

namespace Gv {

PublisherKit::PublisherKit(Engine& engine) : log(engine.GetLog()) {}

void PublisherKit::Initialize() {
    if (initialized) {
        log.Warning("Publisher kit: already set up");
        return;
    }
    initialized = true;
    log.Info("Publisher kit: set up");
}

}  // namespace Gv
