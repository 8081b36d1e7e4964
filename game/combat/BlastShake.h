#pragma once
// Shakes the view when a blast goes off: hardest for a blast at the camera, less the farther it is,
// none beyond `reach`. It shakes the virtual camera on show, so the scope's view shakes too, and
// never the rig's look-at point, which the level shakes on its own.
#include "engine/data/Reflection.h"
#include "engine/tween/Tween.h"
#include "game/combat/Damage.h"

namespace Quillfern::Gravelin {

class BlastShake : public Gv::Component {
    GRAVELIN_COMPONENT(BlastShake)
public:
    /// Largest offset of the view, world units, for a blast at the camera.
    float strength = 0.35f;
    /// Distance from the camera, world units, at which a blast no longer shakes the view.
    float reach = 45;
    /// Seconds of game time a shake lasts.
    float duration = 0.45f;

    static void Reflect(Gv::TypeBuilder<BlastShake>& t) {
        t.Field("strength", &BlastShake::strength)
            .Field("reach", &BlastShake::reach)
            .Field("duration", &BlastShake::duration);
    }

    /// The offset a blast `distance` units from the camera shakes the view by (0 beyond `reach`).
    float StrengthAt(float distance) const;
    void Explosion_OnExploded(const Blast& blast);

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    Gv::Tween shake;
};

}  // namespace Quillfern::Gravelin
