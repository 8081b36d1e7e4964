#pragma once
// The scoped rifle: while aiming, the view blends to the sniper virtual camera and game time slows
// to 0.3 of normal speed; ending the aim blends back and restores normal speed. Both changes take
// 0.3 s of game time.
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "game/combat/Weapon.h"

namespace Quillfern::Gravelin {

class SniperWeapon : public Weapon {
    GRAVELIN_COMPONENT(SniperWeapon)
public:
    static constexpr float ScopeTimeScale = 0.3f;
    /// Seconds of game time the time-scale change and the camera blend take.
    static constexpr float ScopeTransition = 0.3f;

    using Weapon::Initialize;
    /// Initialises the weapon, keeps the scope's virtual camera and finds the scene's camera brain.
    void Initialize(Gv::Camera* gameplayCamera, Gv::VirtualCamera* sniperVCamera);
    /// Scope up / down (see above), raising the aiming events.
    void StartAiming() override;
    void EndAiming() override;

    static void Reflect(Gv::TypeBuilder<SniperWeapon>& t) { ReflectWeapon(t); }

private:
    Gv::Handle<Gv::VirtualCamera> sniperVCamera;
    Gv::Handle<Gv::CameraBrain> cameraBrain;
};

}  // namespace Quillfern::Gravelin
