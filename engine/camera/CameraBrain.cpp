/*
 * Drives the scene camera from the virtual camera that VirtualCamera::Highest picks. BrainSystem
 * calls UpdateView on the active brains, which detects a change of camera, advances the blend and
 * writes the result to the scene object and its Camera. `fromState` and the state of `live` are
 * the two ends of the blend, and a blendDuration of 0 means none is running.
 */
#include "engine/camera/CameraBrain.h"

#include "engine/core/ActiveList.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"

namespace Gv {

class BrainSystem final : public System {
public:
    static BrainSystem& Of(Engine& e) {
        if (auto* s = e.Get<BrainSystem>()) return *s;
        auto& s = e.EmplaceService<BrainSystem>();
        e.AddSystem(SystemRank::CameraBrain, &s);
        return s;
    }
    void Run(Engine& engine) override {
        const Time& t = engine.GetTime();
        brains.ForEach(
            [&t](CameraBrain& b) { b.UpdateView(b.ignoreTimeScale ? t.unscaledDeltaTime : t.deltaTime); });
    }
    ActiveList<CameraBrain> brains;
};

namespace {

float EaseInOut(float t) {
    t = Mathf::Clamp01(t);
    // Smoothstep: flat at both ends, so a blend starts and stops without a jolt; 0.25 gives
    // 0.15625.
    return t * t * (3 - 2 * t);
}
}  // namespace

void CameraBrain::OnActivate() {
    system = &BrainSystem::Of(GetEngine());
    system->brains.Add(this);
}

void CameraBrain::OnDeactivate() {
    system->brains.Remove(this);
}

CameraBrain* CameraBrain::Main(Engine& engine) {
    for (CameraBrain* b : BrainSystem::Of(engine).brains.Items())
        if (b) return b;
    return nullptr;
}

CameraState CameraBrain::Blended() const {
    CameraState to = live->State();
    // Also keeps the division below from meeting a zero duration.
    if (blendDuration <= 0) return to;
    float w = EaseInOut(blendElapsed / blendDuration);
    return {Vector3::Lerp(fromState.position, to.position, w),
            Quaternion::Slerp(fromState.rotation, to.rotation, w),
            Mathf::Lerp(fromState.fieldOfView, to.fieldOfView, w)};
}

void CameraBrain::UpdateView(float deltaTime) {
    VirtualCamera* best = VirtualCamera::Highest(GetEngine());
    if (!best) return;  // nothing to show: the camera stays where it is
    if (best != live.Get()) {
        // fromState is taken before `live` and blendElapsed change, because Blended reads both.
        if (live && blendDuration > 0) {
            fromState = Blended();  // a blend cut short goes on from where it stood
            from.Reset();
        } else if (live) {
            fromState = live->State();
            from = live.Get();
        } else {
            fromState = output;  // the shown camera went away: blend from the last view
            from.Reset();
        }
        live = best;
        blendElapsed = 0;
        // The first view cuts in, as there is no earlier view to blend from.
        blendDuration = shown ? defaultBlendTime : 0;
        shown = true;
    } else if (blendDuration > 0) {
        blendElapsed += deltaTime;
        if (blendElapsed >= blendDuration) {
            blendDuration = 0;
            from.Reset();
        } else if (VirtualCamera* f = from.Get()) {
            // The camera being left may still move, so its end of the blend follows it; if it goes
            // away, its last state stays in use.
            fromState = f->State();
        }
    }
    output = Blended();
    Object().SetPositionAndRotation(output.position, output.rotation);
    if (Camera* cam = GetComponent<Camera>()) cam->fieldOfView = output.fieldOfView;
}

}  // namespace Gv
