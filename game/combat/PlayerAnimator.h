#pragma once
// Drives the soldier model's animations for the rig.
#include "engine/anim/Animator.h"
#include "engine/data/Reflection.h"

namespace Quillfern::Gravelin {

class PlayerAnimator : public Gv::Component {
    GRAVELIN_COMPONENT(PlayerAnimator)
public:
    /// The name of the victory state in the model's controller.
    static constexpr const char* DancingState = "Dancing";

    /// Switches the model's animator at once to the victory dance.
    void PlayDancing();

    static void Reflect(Gv::TypeBuilder<PlayerAnimator>& t) {
        t.Field("animator", &PlayerAnimator::animator);
    }

private:
    Gv::Handle<Gv::Animator> animator;
};

}  // namespace Quillfern::Gravelin
