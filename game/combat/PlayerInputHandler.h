#pragma once
// Turns touch input into the rig's rotation and into aiming and firing requests. A drag maps finger
// travel in raw pixels (no screen-size scaling: 800 pixels span a whole range) onto offsets about the
// rig's local X (`yaw`, tilting) and Y (`pitch`, turning) within the ranges, continuing from where the
// previous drag left the rig. The rotation is set directly on every drag event.
#include "engine/data/Reflection.h"
#include "game/combat/PlayerManager.h"

namespace Quillfern::Gravelin {

class InputEventArgs;

class PlayerInputHandler : public Gv::Component {
    GRAVELIN_COMPONENT(PlayerInputHandler)
public:
    /// Finger travel, in pixels, from a drag's start to either end of a range.
    static constexpr float HalfSpan = 400;

    /// Limits of the offsets, degrees: x = minimum, y = maximum.
    Gv::Vector2 yawRange{-5, 5};
    Gv::Vector2 pitchRange{-5, 5};

    float LastYaw() const { return lastYaw; }
    float LastPitch() const { return lastPitch; }

    static void Reflect(Gv::TypeBuilder<PlayerInputHandler>& t) {
        t.Field("yawRange", &PlayerInputHandler::yawRange)
            .Field("pitchRange", &PlayerInputHandler::pitchRange);
    }

protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    void InputManager_OnPointerDown(const InputEventArgs& e);
    void InputManager_OnPointerUp(const InputEventArgs& e);
    void InputManager_OnStartDrag(const InputEventArgs& e);
    void InputManager_OnDrag(const InputEventArgs& e);
    void InputManager_OnEndDrag(const InputEventArgs& e);

    Gv::Handle<PlayerManager> manager;
    float defaultYaw = 0;
    float defaultPitch = 0;
    float lastYaw = 0;
    float lastPitch = 0;
    Gv::Vector2 screenOffset;
    Gv::Vector2 startedPosition;
};

}  // namespace Quillfern::Gravelin
