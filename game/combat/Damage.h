#pragma once
// The damage model: everything weapons can hurt is an ITakesDamage and receives its damage as a small
// record, Damage for a direct strike, ExplosiveDamage for a blast that catches it. The explosion sweep
// is the area damage that rockets and exploding props run with their own values.
#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsTypes.h"

namespace Gv {
class Collider;
class SceneObject;
}  // namespace Gv

namespace Quillfern::Gravelin {

class Bullet;

/// A direct strike. Everything starts zero or empty; the creator fills what it knows.
class Damage {
public:
    virtual ~Damage() = default;
    /// Hit points to remove from the target.
    float DamageAmount = 0;
    /// The projectile that caused the damage; empty for a prop's explosion.
    Gv::Handle<Gravelin::Bullet> Bullet;
    /// Where the projectile struck; all zero and no collider for a prop's explosion.
    Gv::RaycastHit Hit;
};

/// A blast that catches the target in its sphere.
class ExplosiveDamage : public Damage {
public:
    /// Strength of the explosion impulse (damage at the centre × impulse multiplier).
    float BlastForce = 0;
    /// Centre of the explosion, world.
    Gv::Vector3 Position;
    /// Radius of the explosion's sphere, world units.
    float Radius = 0;
    /// Upward lift of the explosion impulse.
    float UpwardModifier = 0;
};

/// Anything weapons can hurt. Records are handed by reference for the call; copy to keep one.
class ITakesDamage {
public:
    virtual ~ITakesDamage() = default;
    /// The object whose world position is the target's reference point for explosions.
    virtual Gv::SceneObject& GetTransform() = 0;
    /// A projectile struck one of the target's colliders.
    virtual void ApplyDirectDamage(const Damage& damage) = 0;
    /// The target stands in an explosion's sphere.
    virtual void ApplyExplosiveDamage(const ExplosiveDamage& damage) = 0;
};

/// The receiver of a collider: the ITakesDamage on its own object, else on the nearest ancestor; null
/// when there is none.
ITakesDamage* FindDamageReceiver(const Gv::Collider& collider);

/// A blast that went off: its centre (world) and radius.
struct Blast {
    Gv::Vector3 Position;
    float Radius = 0;
};

/// Area damage with a linear fall-off, then explosion impulses.
class Explosion {
public:
    /// Upward lift every explosion of the game uses.
    static constexpr float UpwardModifier = 10;

    /// Raised by every sweep once its pushes are done (the view's shake listens).
    inline static Gv::Event<const Blast&> OnExploded;

    /// Damages every receiver with a collider in the sphere of `radius` (> 0) around `center` once, by
    /// |damage × (1 − d / radius)| for the distance d of its reference point; then pushes the body of
    /// every collider in the sphere (once per collider) with an explosion impulse of
    /// damage × impulseMultiplier. `afterDamage`, when given, runs between the two steps (the
    /// caller's effects). Receivers may start further explosions from their damage handlers.
    static void Sweep(Gv::Engine& engine, Gv::Vector3 center, float radius, float damage,
                      float impulseMultiplier, Gv::Handle<Bullet> bullet = {}, const Gv::RaycastHit& hit = {},
                      const std::function<void()>& afterDamage = {});
};

}  // namespace Quillfern::Gravelin
