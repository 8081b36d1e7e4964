#include "engine/physics/CharacterJoint.h"

#include "engine/core/Engine.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"

namespace Gv {

CharacterJoint::CharacterJoint() = default;

CharacterJoint::~CharacterJoint() {
    if (world) world->Remove(*this);
}

void CharacterJoint::OnActivate() {
    if (world)
        inactive = false;
    else
        PhysicsWorld::Of(GetEngine()).Add(*this);
}

void CharacterJoint::OnDeactivate() {
    if (!world) return;
    // Switched off with its object: the constraint is kept, holding nothing until it comes back.
    if (Object().ActiveInHierarchy())
        world->Remove(*this);
    else
        inactive = true;
}

void CharacterJoint::Refresh() {
    if (world) world->RebuildJoint(*this);
}

float CharacterJoint::PivotGap() const {
    if (!world) return 0;
    world->SyncStructure();
    if (!constraint) return 0;
    btTransform a = constraint->getRigidBodyA().getWorldTransform() * constraint->getAFrame();
    btTransform b = constraint->getRigidBodyB().getWorldTransform() * constraint->getBFrame();
    return (b.getOrigin() - a.getOrigin()).length();
}

}  // namespace Gv
