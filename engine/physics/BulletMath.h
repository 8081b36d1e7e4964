#pragma once
// Conversions between engine math and Bullet's (internal to engine/physics). The same numbers are
// used on both sides: Bullet's formulas do not depend on the handedness of the axes.
#include <btBulletDynamicsCommon.h>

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

}  // namespace Gv::BulletMath
