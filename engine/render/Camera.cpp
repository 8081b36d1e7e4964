/*
 * Converts between world space and screen pixels from the pose of the camera's object and the
 * current screen size, both read afresh on each call. Projection and picking share the drawn field
 * of view, so they agree on narrow screens. Active cameras register themselves in a per-engine
 * list, from which the main one is chosen.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace Gv {

namespace {
struct CameraList {
    std::vector<Camera*> cameras;
};
CameraList& List(Engine& e) {
    if (auto* l = e.Get<CameraList>()) return *l;
    return e.EmplaceService<CameraList>();
}
}  // namespace

float Camera::Aspect() const {
    const Screen& s = GetEngine().GetScreen();
    return s.height > 0 ? static_cast<float>(s.width) / static_cast<float>(s.height) : 1.0f;
}

float Camera::DrawnFieldOfView() const {
    return DrawnFieldOfView(fieldOfView, Aspect());
}

float Camera::DrawnFieldOfView(float fieldOfView, float a) {
    if (a >= DesignAspect || a <= 0) return fieldOfView;
    // Holds the design's width: 60 degrees at aspect 0.5 gives a halfWidth of about 0.325, then 2
    // * atan(0.65), about 66 degrees. The cap keeps the angle well below 180 on very narrow
    // screens.
    float halfWidth = std::tan(fieldOfView * Deg2Rad * 0.5f) * DesignAspect;
    return std::min(2.0f * std::atan(halfWidth / a) * Rad2Deg, 170.0f);
}

Matrix4x4 Camera::ViewMatrix() const {
    // World to camera space; the camera looks along its +Z.
    return Matrix4x4::TRS(Object().Position(), Object().Rotation(), Vector3::One()).Inverse();
}

Matrix4x4 Camera::ProjectionMatrix() const {
    float a = Aspect();
    if (orthographic)
        return Matrix4x4::Orthographic(-orthographicSize * a, orthographicSize * a, -orthographicSize,
                                       orthographicSize, nearClipPlane, farClipPlane);
    return Matrix4x4::Perspective(DrawnFieldOfView(), a, nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Screen& s = GetEngine().GetScreen();
    Vector3 view = ViewMatrix().MultiplyPoint(world);
    Vector4 clip = ProjectionMatrix() * Vector4{view.x, view.y, view.z, 1};
    float w = orthographic ? 1.0f : clip.w;
    // A point level with the camera has no finite perspective projection; this avoids dividing by
    // zero.
    if (std::fabs(w) < 1e-7f) w = 1e-7f;
    float nx = clip.x / w, ny = clip.y / w;
    return {(nx * 0.5f + 0.5f) * static_cast<float>(s.width),
            (ny * 0.5f + 0.5f) * static_cast<float>(s.height), view.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    Ray r = ScreenPointToRay({screen.x, screen.y});
    // Distance along the view axis, as the camera measures it.
    float along = Vector3::Dot(r.direction, Object().Forward());
    return r.origin + r.direction * (along > 1e-6f ? screen.z / along : screen.z);
}

Ray Camera::ScreenPointToRay(Vector2 p) const {
    const Screen& s = GetEngine().GetScreen();
    // Undoes the pixel mapping of WorldToScreenPoint: x = 810 on a 1080-wide screen gives 0.5.
    float nx = p.x / static_cast<float>(s.width) * 2.0f - 1.0f;
    float ny = p.y / static_cast<float>(s.height) * 2.0f - 1.0f;
    Quaternion rot = Object().Rotation();
    // Orthographic rays are parallel, so the pixel moves the origin and not the direction.
    if (orthographic) {
        float a = Aspect();
        Vector3 local{nx * orthographicSize * a, ny * orthographicSize, nearClipPlane};
        return {Object().Position() + rot * local, rot * Vector3::Forward()};
    }
    float t = std::tan(DrawnFieldOfView() * Deg2Rad * 0.5f);
    Vector3 dirLocal{nx * t * Aspect(), ny * t, 1.0f};
    Vector3 dir = (rot * dirLocal).Normalized();
    return {Object().Position() + dir * nearClipPlane, dir};
}

void Camera::OnActivate() {
    List(GetEngine()).cameras.push_back(this);
}

void Camera::OnDeactivate() {
    auto& v = List(GetEngine()).cameras;
    // The list holds bare pointers, so a camera must leave it before it is destroyed. The others
    // keep their activation order.
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

Camera* Camera::Main(Engine& engine) {
    Camera* best = nullptr;
    // Strictly less, so at equal depth the camera activated first wins.
    for (Camera* c : List(engine).cameras)
        if (!best || c->depth < best->depth) best = c;
    return best;
}

const std::vector<Camera*>& Camera::All(Engine& engine) {
    // This is the live list: switching a camera on or off while iterating changes it.
    return List(engine).cameras;
}

}  // namespace Gv
