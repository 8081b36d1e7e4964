/*
 * Switches straight to the victory state, provided the animator handle still resolves.
 */
#include "game/combat/PlayerAnimator.h"

#include "engine/anim/Animator.h"

namespace Quillfern::Gravelin {

void PlayerAnimator::PlayDancing() {
    if (Gv::Animator* a = animator.Get()) a->Play(DancingState);
}

}  // namespace Quillfern::Gravelin
