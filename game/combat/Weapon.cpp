#include "game/combat/Weapon.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenManager.h"
#include "game/combat/Bullet.h"

namespace Quillfern::Gravelin {

namespace {
constexpr float KickbackDistance = 0.01f;  // local x units the barrel travels back
constexpr float KickbackHalf = 0.04f;      // seconds out, and again back
constexpr float ShellSeconds = 4;          // before the pool takes a shell back
}  // namespace

void Weapon::Initialize(Gv::Camera* camera) {
    gameplayCamera = camera;
    // What a shot spawns is made now, for fire every Cooldown, so that shooting instantiates nothing.
    auto& pool = Gv::ObjectPool::Of(GetEngine());
    if (const Gv::SceneObject* projectile = bulletPrefab.Get()) Bullet::Prewarm(pool, *projectile, Cooldown);
    if (const Gv::ParticleSystem* shell = bulletShellPrefabFX.Get())
        pool.Prewarm(shell->Object(), Bullet::CopiesFor(ShellSeconds, Cooldown));
    Gv::SceneObject* b = barrel.Get();
    if (!b) return;
    barrelBasicPosition = b->LocalPosition();
    auto& tweens = Gv::TweenManager::Of(GetEngine());
    shotKickbackSq.Kill();
    shotKickbackSq = tweens.NewSequence();
    shotKickbackSq.Append(tweens.LocalMoveX(b, barrelBasicPosition.x + KickbackDistance, KickbackHalf))
        .Append(tweens.LocalMoveX(b, barrelBasicPosition.x, KickbackHalf));
    // Kept after completion and paused, so every shot can replay it from the rest position.
    shotKickbackSq.SetAutoKill(false);
    shotKickbackSq.Pause();
}

void Weapon::OnDestroy() {
    shotKickbackSq.Kill();
}

void Weapon::Shot() {
    Gv::Engine& engine = GetEngine();
    Gv::Camera* camera = gameplayCamera.Get();
    Gv::SceneObject* muzzle = spawnBulletTransform.Get();
    Gv::SceneObject* projectile = bulletPrefab.Get();
    if (!camera || !muzzle || !projectile) return;

    const Gv::Vector3 c = camera->Object().Position();
    const Gv::Vector3 f = camera->Object().Forward();
    // The direction always comes from the aim point at a fixed distance, whatever the ray's reach.
    const Gv::Vector3 aim = c + f * AimPointDistance + aimOffset;
    const Gv::Vector3 u = (aim - c).Normalized();
    Gv::RaycastHit hit;
    const Gv::Vector3 target = Gv::PhysicsWorld::Of(engine).Raycast(c, u, hit, raycastDistance)
                                   ? hit.point
                                   : c + u * raycastDistance;
    const Gv::Vector3 muzzlePosition = muzzle->Position();
    const Gv::Vector3 v = target - muzzlePosition;

    auto& pool = Gv::ObjectPool::Of(engine);
    Gv::SceneObject* spawned =
        pool.Spawn(*projectile, muzzlePosition, Gv::Quaternion::LookRotation(v, Gv::Vector3::Up()));
    if (auto* bullet = spawned->GetComponent<Bullet>()) {
        bullet->Damage = BulletDamage;
        bullet->StartMove(this, v);
    }

    shotKickbackSq.Restart();

    if (Gv::ParticleSystem* shellTemplate = bulletShellPrefabFX.Get()) {
        Gv::SceneObject* at = bulletShellSpawnTransform.Get();
        Gv::SceneObject* shell = pool.Spawn(shellTemplate->Object(), at ? at->Position() : muzzlePosition,
                                            at ? at->Rotation() : muzzle->Rotation());
        if (auto* fx = shell->GetComponent<Gv::ParticleSystem>()) fx->Play();
        pool.Despawn(shell, ShellSeconds);
    }

    if (Gv::ParticleSystem* flash = muzzleFlareFX.Get()) flash->Play();
}

void Weapon::StartAiming() {
    OnStartAiming(this);
}

void Weapon::EndAiming() {
    OnEndAiming(this);
}

}  // namespace Quillfern::Gravelin
