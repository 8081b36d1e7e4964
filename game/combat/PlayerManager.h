#pragma once
// The player's rig: the soldier and the weapons hang under its object. The level initialises it,
// hands it the ammunition when play starts and tells it when the level is won.
#include <memory>

#include "engine/data/Reflection.h"
#include "engine/render/Camera.h"
#include "game/combat/PlayerAnimator.h"
#include "game/combat/WeaponManager.h"

namespace Quillfern::Gravelin {

class PlayerManager : public Gv::Component {
    GRAVELIN_COMPONENT(PlayerManager)
public:
    /// Seconds the rig takes to turn back to rest when the level is won.
    static constexpr float FinishTurnSeconds = 0.5f;

    WeaponManager* GetWeaponManager() const { return weaponManager.Get(); }
    Gv::Camera* GameplayCamera() const { return gameplayCamera.Get(); }
    PlayerAnimator* Animator() const { return animator.Get(); }
    /// The point the gameplay virtual camera looks at.
    Gv::SceneObject* CameraLookAt() const { return cameraLookAt.Get(); }

    /// Keeps the gameplay camera and prepares the weapons (assault rifle in hand, the sniper rifle
    /// with the level's sniper-mode virtual camera).
    void Initialize(Gv::Camera* camera, VCamsManager* vCamsManager);
    /// From now on aiming and firing count against `startingArsenal` (the level's current one).
    void StartGame(std::shared_ptr<Arsenal> startingArsenal);
    /// Victory: input stops (no more shots or turns), the soldier dances, the rig turns back to rest
    /// over 0.5 s, the weapons are hidden.
    void Finished();

    static void Reflect(Gv::TypeBuilder<PlayerManager>& t) {
        t.Field("weaponManager", &PlayerManager::weaponManager)
            .Field("animator", &PlayerManager::animator)
            .Field("cameraLookAt", &PlayerManager::cameraLookAt);
    }

private:
    Gv::Handle<Gv::Camera> gameplayCamera;
    Gv::Handle<WeaponManager> weaponManager;
    Gv::Handle<PlayerAnimator> animator;
    Gv::Handle<Gv::SceneObject> cameraLookAt;
};

}  // namespace Quillfern::Gravelin
