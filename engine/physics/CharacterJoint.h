#pragma once
// A ball-and-socket joint with a cone for swing and a twist range, linking the body on this object
// to `connectedBody` (or to the world when empty). Used for ragdoll limbs.
#include <memory>

#include "engine/data/Reflection.h"
#include "engine/physics/Rigidbody.h"

class btConeTwistConstraint;

namespace Gv {

class PhysicsWorld;

class CharacterJoint : public Component {
    GRAVELIN_COMPONENT(CharacterJoint)
public:
    CharacterJoint();
    ~CharacterJoint() override;

    Handle<Rigidbody> connectedBody;
    Vector3 anchor;              // pivot in this object's local space
    Vector3 axis{1, 0, 0};       // twist axis, local
    Vector3 swingAxis{0, 1, 0};  // local
    float lowTwistLimit = -20;   // degrees; the twist range is made symmetric (the wider side)
    float highTwistLimit = 70;
    float swing1Limit = 40;  // degrees of swing about swingAxis
    float swing2Limit = 40;  // degrees about the third axis
    /// When the joint is pulled apart further than `projectionDistance`, snap this body back.
    bool enableProjection = false;
    float projectionDistance = 0.1f;

    static void Reflect(TypeBuilder<CharacterJoint>& t) {
        t.Field("connectedBody", &CharacterJoint::connectedBody)
            .Field("anchor", &CharacterJoint::anchor)
            .Field("axis", &CharacterJoint::axis)
            .Field("swingAxis", &CharacterJoint::swingAxis)
            .Field("lowTwistLimit", &CharacterJoint::lowTwistLimit)
            .Field("highTwistLimit", &CharacterJoint::highTwistLimit)
            .Field("swing1Limit", &CharacterJoint::swing1Limit)
            .Field("swing2Limit", &CharacterJoint::swing2Limit)
            .Field("enableProjection", &CharacterJoint::enableProjection)
            .Field("projectionDistance", &CharacterJoint::projectionDistance);
    }

    /// The gap between the pivot as seen from each body, world units (0 while not built).
    float PivotGap() const;
    /// Rebuilds the joint from the bodies' current poses (after changing fields).
    void Refresh();

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    friend class PhysicsWorld;

    PhysicsWorld* world = nullptr;
    std::unique_ptr<btConeTwistConstraint> constraint;
    Rigidbody* builtA = nullptr;  // bodies the constraint was built between
    Rigidbody* builtB = nullptr;
    int listIndex = -1;
    bool inactive = false;  // registered, its object switched off
    bool live = false;      // built, its body in the world: in the world's list of joints it projects
};

}  // namespace Gv
