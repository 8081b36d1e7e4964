#pragma once
// The camera component: a perspective (or orthographic) view from its object's pose, with the
// projections between the world and the screen in pixels (origin bottom left).
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/Reflection.h"

namespace Gv {

class Camera : public Component {
    GRAVELIN_COMPONENT(Camera)
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // half the view height, world units
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    /// Draws the render settings' sky gradient (and distance fog) instead of the background colour.
    bool sky = false;
    /// Cameras draw in increasing depth; the main camera is the active one with the lowest depth.
    float depth = 0;

    static void Reflect(TypeBuilder<Camera>& t) {
        t.Field("fieldOfView", &Camera::fieldOfView)
            .Field("nearClipPlane", &Camera::nearClipPlane)
            .Field("farClipPlane", &Camera::farClipPlane)
            .Field("orthographic", &Camera::orthographic)
            .Field("orthographicSize", &Camera::orthographicSize)
            .Field("backgroundColor", &Camera::backgroundColor)
            .Field("sky", &Camera::sky)
            .Field("depth", &Camera::depth);
    }

    /// Width ÷ height of the screen the camera draws to.
    float Aspect() const;
    /// The portrait shape the levels are framed for (9 : 16).
    static constexpr float DesignAspect = 9.0f / 16.0f;
    /// The vertical field of view drawn, in degrees: `fieldOfView`, widened on screens narrower than
    /// the design shape so that the view is never narrower than the design's.
    float DrawnFieldOfView() const;
    /// The vertical field of view drawn for `fieldOfView` on a screen of `aspect` (width ÷ height).
    static float DrawnFieldOfView(float fieldOfView, float aspect);
    Matrix4x4 ViewMatrix() const;
    Matrix4x4 ProjectionMatrix() const;
    /// Screen pixels (x, y) and the distance in front of the camera (z) of a world point.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    /// The ray from the camera through a screen point in pixels.
    Ray ScreenPointToRay(Vector2 screen) const;
    /// A world point at `screen.z` in front of the camera under a screen point (x, y in pixels).
    Vector3 ScreenToWorldPoint(Vector3 screen) const;

    /// The active camera with the lowest depth, or null.
    static Camera* Main(Engine& engine);
    /// Every active camera, in activation order.
    static const std::vector<Camera*>& All(Engine& engine);

protected:
    void OnActivate() override;
    void OnDeactivate() override;
};

}  // namespace Gv
