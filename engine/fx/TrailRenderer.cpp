/*
 * Keeps the object's past positions in a ring, oldest at `first`, and turns them into a ribbon for
 * the draw queue. Each step drops the points that are too old and then may add one. Drawing only
 * reads, and joins the object's present position on as a loose end. Ages come from the trail's own
 * clock, which advances only in Simulate.
 */
#include "engine/fx/TrailRenderer.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/fx/FxSystem.h"
#include "engine/render/DrawQueue.h"

namespace Gv {

void TrailRenderer::OnCreate() {
    Reserve();
}

void TrailRenderer::OnActivate() {
    system = &FxSystem::Of(GetEngine());
    system->trails.Add(this);
}

void TrailRenderer::OnDeactivate() {
    system->trails.Remove(this);
}

void TrailRenderer::Reserve() {
    size_t n = static_cast<size_t>(std::max(2, maxPoints));
    // Simulate calls this each step, so a changed maxPoints is picked up there; the new ring
    // starts empty and the old trail is lost.
    if (ring.size() == n) return;
    ring.assign(n, Point{});
    first = count = 0;
    FxSystem::Of(GetEngine()).ReserveRibbon(n + 1);  // its points and the object's position
}

void TrailRenderer::Clear() {
    first = count = 0;
}

Vector3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= count) return {};
    return At(index).position;
}

void TrailRenderer::Simulate(float deltaTime) {
    Reserve();
    clock += std::max(deltaTime, 0.0f);
    // Births never decrease from oldest to newest, so the search can stop at the first point still
    // young enough.
    while (count > 0 && clock - At(0).birth >= time) {
        first = (first + 1) % static_cast<int>(ring.size());
        --count;
    }
    if (!emitting) return;
    Vector3 here = Object().Position();
    if (count > 0 && (here - At(count - 1).position).SqrMagnitude() < minVertexDistance * minVertexDistance)
        return;
    if (count == static_cast<int>(ring.size())) {  // full: the oldest point makes room
        first = (first + 1) % count;
        --count;
    }
    // The slot after the newest, wrapped: with 4 slots, first 3 and count 2 it is (3 + 2) % 4 = 1.
    ring[static_cast<size_t>((first + count) % static_cast<int>(ring.size()))] = {here, clock};
    ++count;
}

void TrailRenderer::Draw(DrawQueue& queue) const {
    Vector3 head = Object().Position();
    // A head still on the newest point would add a segment without length.
    bool headIsNew = count > 0 && (head - At(count - 1).position).SqrMagnitude() > 0;
    if (count + (headIsNew ? 1 : 0) < 2) return;
    queue.BeginRibbon();
    auto add = [&](Vector3 p, float age) {
        // An age of 2 s out of 5 gives 0.4, so a width from 1 to 0 is 0.6 there. A lifetime of
        // zero counts as fully aged, which also avoids the division.
        float u = time > 0 ? Mathf::Clamp01(age / time) : 1.0f;
        queue.ribbonPoints.push_back(
            {p, Mathf::Lerp(startWidth, endWidth, u), Color::Lerp(startColor, endColor, u)});
    };
    for (int i = 0; i < count; ++i) add(At(i).position, clock - At(i).birth);
    if (headIsNew) add(head, 0);
}

}  // namespace Gv
