#pragma once
// Conversions between engine math and Bullet's, and the few formulas the physics components and the
// world share (internal to engine/physics). The same numbers are used on both sides: Bullet's formulas
// do not depend on the handedness of the axes.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"

namespace Gv::BulletMath {

inline btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline btTransform ToBt(Vector3 p, Quaternion q) {
    return btTransform(ToBt(q), ToBt(p));
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

/// Slows a body whose centre goes faster than `maxSpeed`, m/s, down to it.
inline void LimitSpeed(btRigidBody& b, float maxSpeed) {
    btScalar v2 = b.getLinearVelocity().length2();
    if (v2 > maxSpeed * maxSpeed) b.setLinearVelocity(b.getLinearVelocity() * (maxSpeed / std::sqrt(v2)));
}

/// World radius and end-to-end height of a capsule on `axis` (0 X, 1 Y, 2 Z) under a scale.
inline void CapsuleSize(float radius, float height, int axis, Vector3 s, float& r, float& h) {
    auto maxAbs = [](float a, float b) { return std::max(std::fabs(a), std::fabs(b)); };
    float along = axis == 0 ? s.x : axis == 2 ? s.z : s.y;
    float across = axis == 0 ? maxAbs(s.y, s.z) : axis == 2 ? maxAbs(s.x, s.y) : maxAbs(s.x, s.z);
    r = std::fabs(radius) * across;
    h = std::fabs(height) * std::fabs(along);
}

}  // namespace Gv::BulletMath
