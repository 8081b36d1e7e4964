#pragma once
// What a part of the engine that copies objects' world poses implements to hear when they move.

namespace Gv {

class SceneObject;

/// A part of the engine that keeps its own copy of an object's world pose and layer (a collider or
/// body of the physics world) and links itself to the object while it does (SceneObject::AddFollower).
class PoseFollower {
public:
    /// The object's world pose or layer may have changed since the follower last caught up.
    virtual void OnObjectMoved() = 0;

protected:
    ~PoseFollower() = default;

private:
    friend class SceneObject;
    PoseFollower* nextFollower = nullptr;
};

}  // namespace Gv
