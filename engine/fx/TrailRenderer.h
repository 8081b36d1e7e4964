#pragma once
// A trail: a ribbon through the recent positions of its object, each point living `time` seconds of
// game time. Points are added in Phase::Simulation when the object has moved `minVertexDistance`
// since the last one; the ribbon (oldest point first, then the object's current position) goes to
// the renderer through the DrawQueue. Points live in a ring of `maxPoints`, allocated once.
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/Reflection.h"

namespace Gv {

class FxSystem;

class TrailRenderer : public Component {
    GRAVELIN_COMPONENT(TrailRenderer)
public:
    float time = 5;  // seconds a point lives
    /// Width and colour from the newest end (start) to the oldest (end), by the points' age.
    float startWidth = 1;
    float endWidth = 0;
    Color startColor = Color::White();
    Color endColor{1, 1, 1, 0};
    float minVertexDistance = 0.1f;  // world units
    /// While false no points are added; the existing ones age out.
    bool emitting = true;
    int maxPoints = 256;

    static void Reflect(TypeBuilder<TrailRenderer>& t) {
        t.Field("time", &TrailRenderer::time)
            .Field("startWidth", &TrailRenderer::startWidth)
            .Field("endWidth", &TrailRenderer::endWidth)
            .Field("startColor", &TrailRenderer::startColor)
            .Field("endColor", &TrailRenderer::endColor)
            .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
            .Field("emitting", &TrailRenderer::emitting)
            .Field("maxPoints", &TrailRenderer::maxPoints);
    }

    /// Removes every point: the trail starts afresh from where the object is.
    void Clear();
    /// Number of stored points (the object's current position is not one of them).
    int PositionCount() const { return count; }
    /// Stored point `index` in world space, 0 being the oldest.
    Vector3 GetPosition(int index) const;

    /// Ages the points by `deltaTime` seconds and adds the current position when far enough from the
    /// newest. The engine calls it every frame while the component is active and enabled.
    void Simulate(float deltaTime);
    /// Appends the ribbon to the draw queue (nothing with fewer than two points to join).
    void Draw(struct DrawQueue& queue) const;

protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    FxSystem* system = nullptr;  // the one it joined at activation
    struct Point {
        Vector3 position;
        float birth;  // trail clock, seconds
    };
    const Point& At(int index) const {
        return ring[static_cast<size_t>((first + index) % static_cast<int>(ring.size()))];
    }
    void Reserve();

    std::vector<Point> ring;
    int first = 0;
    int count = 0;
    float clock = 0;
};

}  // namespace Gv
