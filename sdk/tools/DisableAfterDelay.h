#pragma once
// Deactivates its own object `delay` seconds of game time after it first runs; once per component
// (reactivating the object does not start it again, and deactivating it earlier cancels it).
#include "engine/core/Component.h"
#include "engine/data/Reflection.h"

namespace Quillfern::Tools {

class DisableAfterDelay : public Gv::Component {
    GRAVELIN_COMPONENT(DisableAfterDelay)
public:
    /// Seconds of game time.
    float delay = 1;
    static void Reflect(Gv::TypeBuilder<DisableAfterDelay>& t) {
        t.Field("delay", &DisableAfterDelay::delay);
    }

protected:
    void OnFirstRun() override;

private:
    Gv::Routine Co_Disable();
};

}  // namespace Quillfern::Tools
