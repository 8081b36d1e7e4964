#include "game/combat/SniperWeapon.h"

#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/TweenManager.h"

namespace Quillfern::Gravelin {

void SniperWeapon::Initialize(Gv::Camera* gameplayCam, Gv::VirtualCamera* sniperCam) {
    Weapon::Initialize(gameplayCam);
    sniperVCamera = sniperCam;
    cameraBrain = Gv::CameraBrain::Main(GetEngine());
}

void SniperWeapon::StartAiming() {
    if (Gv::CameraBrain* brain = cameraBrain.Get()) brain->defaultBlendTime = ScopeTransition;
    // Runs on game time, so it takes longer in real time as the scale drops. A tween still running
    // from the previous release is left alone: the later one finishes last.
    Gv::TweenManager::Of(GetEngine()).TimeScale(ScopeTimeScale, ScopeTransition);
    OnStartAiming(this);
    if (Gv::VirtualCamera* cam = sniperVCamera.Get()) cam->Object().SetActive(true);
}

void SniperWeapon::EndAiming() {
    Gv::TweenManager::Of(GetEngine()).TimeScale(1, ScopeTransition);
    if (Gv::CameraBrain* brain = cameraBrain.Get()) brain->defaultBlendTime = ScopeTransition;
    OnEndAiming(this);
    if (Gv::VirtualCamera* cam = sniperVCamera.Get()) cam->Object().SetActive(false);
}

}  // namespace Quillfern::Gravelin
