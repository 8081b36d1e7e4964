/*
 * Holds a joint's settings and passes changes to the physics world, which keeps the Bullet
 * constraint. `world` is the shared switch: activation adds the joint only while it is null, and
 * setters notify only while it is set, so earlier changes just wait in `def`.
 */
#include "engine/physics/CharacterJoint.h"

#include "engine/core/Engine.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"

namespace Gv {

CharacterJoint::CharacterJoint() = default;

CharacterJoint::~CharacterJoint() {
    // A joint whose object is switched off is still registered, so destruction has to remove it
    // too.
    if (world) world->Remove(*this);
}

void CharacterJoint::OnActivate() {
    if (world)
        inactive = false;
    else
        PhysicsWorld::Of(GetEngine()).Add(*this);
}

// If the object is still active, only the component was switched off, and the joint leaves the
// world.
void CharacterJoint::OnDeactivate() {
    if (!world) return;
    // Switched off with its object: the constraint is kept, holding nothing until it comes back.
    if (Object().ActiveInHierarchy())
        world->Remove(*this);
    else
        inactive = true;
}

void CharacterJoint::Changed(bool rebuild) {
    if (world) world->Redefine(*this, def, rebuild);
}

void CharacterJoint::SetConnectedBody(Rigidbody* body) {
    def.connectedBody = body;
    Changed();
}

void CharacterJoint::SetAnchor(Vector3 anchor) {
    def.anchor = anchor;
    Changed();
}

void CharacterJoint::SetAxes(Vector3 axis, Vector3 swingAxis) {
    def.axis = axis;
    def.swingAxis = swingAxis;
    Changed();
}

void CharacterJoint::SetTwistLimits(float low, float high) {
    def.lowTwistLimit = low;
    def.highTwistLimit = high;
    Changed();
}

void CharacterJoint::SetSwingLimits(float swing1, float swing2) {
    def.swing1Limit = swing1;
    def.swing2Limit = swing2;
    Changed();
}

void CharacterJoint::SetProjection(bool on, float distance) {
    def.enableProjection = on;
    def.projectionDistance = distance;
    Changed(false);  // read at each step: the constraint stays
}

float CharacterJoint::PivotGap() const {
    if (!world) return 0;
    // Lets pending structure changes go through before the constraint is looked up.
    world->SyncStructure();
    const btConeTwistConstraint* constraint = world->ConstraintOf(*this);
    if (!constraint) return 0;
    // Body pose times joint frame gives the pivot in world space; pivots at (0, 1, 0) and (0, 1.5,
    // 0) return 0.5.
    btTransform a = constraint->getRigidBodyA().getWorldTransform() * constraint->getAFrame();
    btTransform b = constraint->getRigidBodyB().getWorldTransform() * constraint->getBFrame();
    return (b.getOrigin() - a.getOrigin()).length();
}

}  // namespace Gv
