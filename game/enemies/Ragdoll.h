#pragma once
// The switch between an animated body and one left to physics: one rigid body per limb, linked by
// character joints, kinematic (following the animation) while off, under physics while on. The
// set-up commands fill and tune the body list; their results are stored in the template.
#include <vector>

#include "engine/data/Reflection.h"
#include "engine/physics/Rigidbody.h"

class Ragdoll : public Gv::Component {
    GRAVELIN_COMPONENT(Ragdoll)
public:
    std::vector<Gv::Handle<Gv::Rigidbody>> rigidbodies;
    Gv::Handle<Gv::Rigidbody> head;
    Gv::Handle<Gv::Rigidbody> spine;
    float drag = 4;
    float angularDrag = 2;
    /// The bodies are under physics.
    bool IsRagdollEnable = false;

    static void Reflect(Gv::TypeBuilder<Ragdoll>& t) {
        t.Field("rigidbodies", &Ragdoll::rigidbodies)
            .Field("head", &Ragdoll::head)
            .Field("spine", &Ragdoll::spine)
            .Field("drag", &Ragdoll::drag)
            .Field("angularDrag", &Ragdoll::angularDrag);
    }

    const std::vector<Gv::Handle<Gv::Rigidbody>>& Rigidbodies() const { return rigidbodies; }
    Gv::Rigidbody* Head() const { return head.Get(); }
    Gv::Rigidbody* Spine() const { return spine.Get(); }

    /// Every listed body leaves kinematic mode: physics moves it, from the pose its object has now and
    /// at `velocity` (m/s, world: the speed the body ran at).
    void EnableRagdoll(Gv::Vector3 velocity = {});
    /// Every listed body becomes kinematic. While off, the bodies stay out of the physics world (the
    /// character's own collider stands for them) and come back posed from the animation when enabled.
    void DisableRagdoll();

    // --- set-up commands (authoring, not play) ---
    /// Lists every active rigid body of this object and its descendants in hierarchy order; the first
    /// whose object's name contains "Head" (case-sensitive) becomes `head`, the first with "Spine" `spine`.
    void Setup();
    /// Switches projection on for every listed body's character joint.
    void UpdateProjection();
    /// Gives every listed body `drag` and `angularDrag`.
    void UpdateDrag();
    /// For every listed body, destroys at once its collider, then its joint, then the body itself.
    void DeleteRigidbodies();

protected:
    void OnFirstRun() override { DisableRagdoll(); }
};
