/*
 * Both kinds of damage lower one counter and meet in Break, which runs once; a blast is passed
 * along so that its values can push the debris. Break reads the prop's pose, puts the debris there
 * and then raises the event.
 */
#include "engine/kits/Destructible.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Template.h"
#include "engine/physics/Rigidbody.h"

namespace Gv {

void Destructible::ApplyDamage(float amount) {
    if (destroyed) return;
    current -= amount;
    if (current <= 0) Break(nullptr);
}

void Destructible::ApplyDamage(const DestructibleExplosion& blast) {
    if (destroyed) return;
    current -= blast.DamageAmount;
    if (current <= 0) Break(&blast);
}

void Destructible::Break(const DestructibleExplosion* blast) {
    // Set before the event, so a handler that deals damage again is ignored instead of breaking
    // the prop twice.
    destroyed = true;
    // Excess damage is not kept: 10 points hit for 25 read 0, not -15.
    current = 0;
    SceneObject* whole = intact ? intact.Get() : &Object();
    bool selfHidden = whole == &Object();
    Vector3 position = whole->Position();
    Quaternion rotation = whole->Rotation();
    if (!selfHidden) whole->SetActive(false);

    if (SceneObject* original = debris.Get()) {
        SceneObject* pieces = Instantiate(GetEngine(), *original, position, rotation);
        // Stored before the event, so handlers can already fetch the debris.
        spawned = pieces;
        if (blast)
            for (Rigidbody* b : pieces->GetComponentsInChildren<Rigidbody>())
                b->AddExplosionForce(blast->BlastForce, blast->Position, blast->Radius, blast->UpwardModifier,
                                     ForceMode::Impulse);
    }

    OnDestroyed.Invoke();
    if (selfHidden) Object().SetActive(false);
}

}  // namespace Gv
