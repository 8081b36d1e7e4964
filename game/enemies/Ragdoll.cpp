#include "game/enemies/Ragdoll.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"

void Ragdoll::EnableRagdoll(Gv::Vector3 velocity) {
    // Made dynamic while still out of the world, each body is paired once, as what it is now, when it
    // comes back.
    for (const auto& b : rigidbodies)
        if (b) {
            b->SetKinematic(false);
            b->SetSimulated(true);
            b->SetVelocity(velocity);
        }
    IsRagdollEnable = true;
}

void Ragdoll::DisableRagdoll() {
    // Taken out of the world first, each body drops its pairs once; made kinematic in the world, it
    // would be paired anew as a kinematic body only to drop those pairs too.
    for (const auto& b : rigidbodies)
        if (b) {
            b->SetSimulated(false);
            b->SetKinematic(true);
        }
    IsRagdollEnable = false;
}

void Ragdoll::Setup() {
    rigidbodies.clear();
    head.Reset();
    spine.Reset();
    for (Gv::Rigidbody* b : Object().GetComponentsInChildren<Gv::Rigidbody>()) {
        if (!b->Enabled()) continue;
        rigidbodies.emplace_back(b);
        const std::string& name = b->Object().Name();
        if (!head && name.find("Head") != std::string::npos) head = b;
        if (!spine && name.find("Spine") != std::string::npos) spine = b;
    }
}

void Ragdoll::UpdateProjection() {
    for (const auto& b : rigidbodies)
        if (b)
            if (auto* joint = b->Object().GetComponent<Gv::CharacterJoint>()) {
                joint->SetProjection(true);
            }
}

void Ragdoll::DeleteRigidbodies() {
    for (const auto& handle : rigidbodies) {
        Gv::Rigidbody* body = handle.Get();
        if (!body) continue;
        Gv::SceneObject& o = body->Object();
        if (auto* collider = o.GetComponent<Gv::Collider>()) o.DestroyComponentImmediate(collider);
        if (auto* joint = o.GetComponent<Gv::CharacterJoint>()) o.DestroyComponentImmediate(joint);
        o.DestroyComponentImmediate(body);
    }
}

void Ragdoll::UpdateDrag() {
    for (const auto& b : rigidbodies)
        if (b) b->SetDrag(drag, angularDrag);
}
