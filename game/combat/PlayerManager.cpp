#include "game/combat/PlayerManager.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenManager.h"
#include "game/combat/Arsenal.h"
#include "game/combat/PlayerAnimator.h"
#include "game/combat/PlayerInputHandler.h"
#include "game/combat/WeaponManager.h"

namespace Quillfern::Gravelin {

void PlayerManager::Initialize(Gv::Camera* camera, VCamsManager* vCamsManager) {
    gameplayCamera = camera;
    if (WeaponManager* w = weaponManager.Get()) w->Initialize(camera, vCamsManager);
}

void PlayerManager::StartGame(std::shared_ptr<Arsenal> startingArsenal) {
    if (WeaponManager* w = weaponManager.Get()) w->SetArsenal(std::move(startingArsenal));
}

void PlayerManager::Finished() {
    // The input surface stays live until the completed screen covers it: from now on no drag fires
    // or turns the rig, and fire already running stops.
    if (auto* input = GetComponent<PlayerInputHandler>()) input->SetEnabled(false);
    if (WeaponManager* w = weaponManager.Get()) w->EndAiming();
    if (PlayerAnimator* a = animator.Get()) a->PlayDancing();
    Gv::TweenManager::Of(GetEngine())
        .LocalRotate(&Object(), Gv::Vector3::Zero(), FinishTurnSeconds, Gv::RotateMode::Shortest);
    if (WeaponManager* w = weaponManager.Get()) w->DisableAllWeapons();
}

}  // namespace Quillfern::Gravelin
