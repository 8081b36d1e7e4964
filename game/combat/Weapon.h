#pragma once
// One gun of the rig. It fires one shot when told: a ray along the gameplay camera's view finds the
// target, a projectile from the pool flies from the muzzle towards it, the barrel recoils, a shell is
// ejected and the muzzle flashes. It also carries what the heads-up display shows for it and
// announces the start and end of aiming. Ammunition is counted by the weapon manager, not here.
#include "engine/core/Event.h"
#include "engine/data/Reflection.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "game/combat/Arsenal.h"

namespace Quillfern::Gravelin {

class Weapon : public Gv::Component {
    GRAVELIN_COMPONENT(Weapon)
public:
    /// Damage given to every projectile this weapon fires.
    float BulletDamage = 10;
    /// Seconds of game time between automatic shots.
    float Cooldown = 0.3f;

    /// Raised when any weapon starts / ends aiming, with that weapon.
    inline static Gv::Event<Weapon*> OnStartAiming;
    inline static Gv::Event<Weapon*> OnEndAiming;

    /// Distance from the camera to the point a shot aims at before `aimOffset`, world units.
    static constexpr float AimPointDistance = 50;

    WeaponName Name() const { return name; }
    Gv::SceneObject* UICardPrefab() const { return uiCardPrefab.Get(); }
    Gv::SceneObject* SpawnBulletTransform() const { return spawnBulletTransform.Get(); }
    float RaycastDistance() const { return raycastDistance; }
    Gv::SceneObject* AimPrefab() const { return aimPrefab.Get(); }
    Gv::Vector3 AimOffset() const { return aimOffset; }

    /// Keeps the camera whose view shots follow, builds the barrel's recoil and fills the pool with
    /// the projectiles, shells and impacts of fire every `Cooldown`. Once per level.
    virtual void Initialize(Gv::Camera* camera);
    /// Fires one projectile towards what the camera looks at. Plays no sound.
    void Shot();
    virtual void StartAiming();
    virtual void EndAiming();

    static void Reflect(Gv::TypeBuilder<Weapon>& t) { ReflectWeapon(t); }

protected:
    void OnDestroy() override;

    template <typename W>
    static void ReflectWeapon(Gv::TypeBuilder<W>& t) {
        t.Field("name", &Weapon::name)
            .Field("uiCardPrefab", &Weapon::uiCardPrefab)
            .Field("bulletPrefab", &Weapon::bulletPrefab)
            .Field("spawnBulletTransform", &Weapon::spawnBulletTransform)
            .Field("barrel", &Weapon::barrel)
            .Field("raycastDistance", &Weapon::raycastDistance)
            .Field("aimPrefab", &Weapon::aimPrefab)
            .Field("aimOffset", &Weapon::aimOffset)
            .Field("bulletShellPrefabFX", &Weapon::bulletShellPrefabFX)
            .Field("bulletShellSpawnTransform", &Weapon::bulletShellSpawnTransform)
            .Field("muzzleFlareFX", &Weapon::muzzleFlareFX)
            .Field("BulletDamage", &Weapon::BulletDamage)
            .Field("Cooldown", &Weapon::Cooldown);
    }

    WeaponName name = WeaponName::Ak47;
    Gv::Handle<Gv::SceneObject> uiCardPrefab;          // template of the weapon's card
    Gv::Handle<Gv::SceneObject> bulletPrefab;          // template carrying a Bullet (or RocketBullet)
    Gv::Handle<Gv::SceneObject> spawnBulletTransform;  // the muzzle
    Gv::Handle<Gv::SceneObject> barrel;
    float raycastDistance = 50;
    Gv::Handle<Gv::SceneObject> aimPrefab;  // template of the aim marker image
    Gv::Vector3 aimOffset;
    Gv::Handle<Gv::ParticleSystem> bulletShellPrefabFX;  // template of the ejected shell
    Gv::Handle<Gv::SceneObject> bulletShellSpawnTransform;
    Gv::Handle<Gv::ParticleSystem> muzzleFlareFX;  // on the weapon; may be absent
    Gv::Vector3 barrelBasicPosition;
    Gv::Sequence shotKickbackSq;
    Gv::Handle<Gv::Camera> gameplayCamera;
};

}  // namespace Quillfern::Gravelin
