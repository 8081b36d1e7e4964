#pragma once
// A ball-and-socket joint with a cone for swing and a twist range, linking the body on this object
// to the connected body (or to the world when there is none). Used for ragdoll limbs. The world
// keeps the Bullet constraint; the component holds its id. Settings come from the joint's data when it
// enters the world and change through the setters, which rebuild the joint from the bodies' poses then.
#include "engine/data/Reflection.h"
#include "engine/physics/Rigidbody.h"

namespace Gv {

class PhysicsWorld;

class CharacterJoint : public Component {
    GRAVELIN_COMPONENT(CharacterJoint)
public:
    CharacterJoint();
    ~CharacterJoint() override;

    static void Reflect(TypeBuilder<CharacterJoint>& t) {
        t.Field("connectedBody", &CharacterJoint::def, &JointDef::connectedBody)
            .Field("anchor", &CharacterJoint::def, &JointDef::anchor)
            .Field("axis", &CharacterJoint::def, &JointDef::axis)
            .Field("swingAxis", &CharacterJoint::def, &JointDef::swingAxis)
            .Field("lowTwistLimit", &CharacterJoint::def, &JointDef::lowTwistLimit)
            .Field("highTwistLimit", &CharacterJoint::def, &JointDef::highTwistLimit)
            .Field("swing1Limit", &CharacterJoint::def, &JointDef::swing1Limit)
            .Field("swing2Limit", &CharacterJoint::def, &JointDef::swing2Limit)
            .Field("enableProjection", &CharacterJoint::def, &JointDef::enableProjection)
            .Field("projectionDistance", &CharacterJoint::def, &JointDef::projectionDistance);
    }

    const JointDef& Settings() const { return def; }
    Rigidbody* ConnectedBody() const { return def.connectedBody.Get(); }
    void SetConnectedBody(Rigidbody* body);
    /// Pivot in this object's local space.
    void SetAnchor(Vector3 anchor);
    /// Twist axis and swing axis, in this object's local space.
    void SetAxes(Vector3 axis, Vector3 swingAxis);
    /// Degrees; the twist range is made symmetric (the wider side).
    void SetTwistLimits(float low, float high);
    /// Degrees of swing about the swing axis, then about the third axis.
    void SetSwingLimits(float swing1, float swing2);
    /// When the joint is pulled apart further than `distance`, this body snaps back.
    void SetProjection(bool on, float distance);
    void SetProjection(bool on) { SetProjection(on, def.projectionDistance); }

    /// The gap between the pivot as seen from each body, world units (0 while not built).
    float PivotGap() const;
    /// What the world keeps for this joint while it is in the world; stale once it has left.
    JointId WorldId() const { return worldId; }

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    friend class PhysicsWorld;
    /// Gives the changed settings to the world, which rebuilds the joint when they shape it.
    void Changed(bool rebuild = true);

    JointDef def;  // the data's settings; the world reads them when the joint enters it

    PhysicsWorld* world = nullptr;
    JointId worldId;
    Rigidbody* builtA = nullptr;  // bodies the constraint was built between
    Rigidbody* builtB = nullptr;
    int listIndex = -1;
    int pendingAt = -1;     // place in the world's list of joints still to build (-1 once built)
    bool inactive = false;  // registered, its object switched off
    bool live = false;      // built, its body in the world: in the world's list of joints it projects
};

}  // namespace Gv
