#pragma once
// The brain: sits on the real camera's object and, once per frame in Phase::CameraBrain, gives that
// object the pose and the Camera the field of view of the virtual camera that ranks highest. When
// another virtual camera takes over it blends from the view shown to the new one over
// `defaultBlendTime` seconds (ease in and out); the first camera ever shown is cut to.
#include "engine/camera/VirtualCamera.h"
#include "engine/data/Reflection.h"

namespace Gv {

class BrainSystem;

class CameraBrain : public Component {
    GRAVELIN_COMPONENT(CameraBrain)
public:
    /// Seconds a change of virtual camera takes; 0 cuts.
    float defaultBlendTime = 2;
    /// Blends in real time instead of game time.
    bool ignoreTimeScale = false;

    static void Reflect(TypeBuilder<CameraBrain>& t) {
        t.Field("defaultBlendTime", &CameraBrain::defaultBlendTime)
            .Field("ignoreTimeScale", &CameraBrain::ignoreTimeScale);
    }

    /// The virtual camera shown (the blend's destination while blending), or null.
    VirtualCamera* ActiveVirtualCamera() const { return live.Get(); }
    bool IsBlending() const { return blendDuration > 0; }
    /// The view given to the camera at the last update.
    const CameraState& Output() const { return output; }

    /// Picks the camera, advances the blend by `deltaTime` seconds and poses the object. The engine
    /// calls it every frame while the component is active and enabled.
    void UpdateView(float deltaTime);

    /// The active and enabled brain of the scene (the first switched on), or null.
    static CameraBrain* Main(Engine& engine);

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    BrainSystem* system = nullptr;  // the one it joined at activation
    CameraState Blended() const;

    Handle<VirtualCamera> live;
    Handle<VirtualCamera> from;  // the camera blended away from, followed while it lives
    CameraState fromState;       // its last view, or the mid-blend view when a blend was cut short
    float blendElapsed = 0;
    float blendDuration = 0;
    CameraState output;
    bool shown = false;  // a view has been given before: later changes blend
};

}  // namespace Gv
