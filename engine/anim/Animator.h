#pragma once
// The animator component: runs an AnimatorController on its object, posing the named objects below it
// from the current state's clip each frame (game time, Phase::Simulation). Switching the component
// off (SetEnabled(false)) freezes the pose where it is; switching it on again restarts the default
// state, keeping the parameter values.
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Handle.h"
#include "engine/data/Reflection.h"

namespace Gv {

class AnimatorSystem;

class Animator : public Component {
    GRAVELIN_COMPONENT(Animator)
public:
    AssetRef<AnimatorController> controller;
    /// Multiplies the playing speed of every state.
    float speed = 1;

    static void Reflect(TypeBuilder<Animator>& t) {
        t.Field("controller", &Animator::controller).Field("speed", &Animator::speed);
    }

    /// Index of a parameter for the fast setters (look it up once), or -1.
    int ParameterId(std::string_view name) const;
    /// Parameter setters and getters. Unknown names or ids, or the wrong kind, log a warning and do nothing.
    void SetFloat(std::string_view name, float value) { SetFloat(ParameterId(name), value); }
    void SetFloat(int id, float value);
    float GetFloat(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    /// A trigger stays set until a transition that uses it fires, or ResetTrigger.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    /// Switches to the state at once (no cross-fade), from its start. An unknown name logs a warning.
    void Play(std::string_view stateName);

    /// Name of the current state ("" without a controller).
    const std::string& CurrentStateName() const;
    bool IsInState(std::string_view stateName) const { return CurrentStateName() == stateName; }
    /// Seconds the current state has played (scaled by the speeds).
    float StateTime() const { return stateTime; }
    bool IsInTransition() const { return fadeDuration > 0; }

    /// Advances by `deltaTime` seconds of game time, takes a transition if one holds and poses the
    /// objects. The engine calls it every frame while the component is active and enabled.
    void Advance(float deltaTime);

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    AnimatorSystem* system = nullptr;  // the one it joined at activation
    struct Target {
        Handle<SceneObject> object;
        const ClipCurve* curve;
        size_t positionKey = 0, rotationKey = 0;  // where the last samples found their keys
    };
    struct StateBinding {
        std::vector<Target> targets;
    };

    bool Bind();  // (re)binds when the controller changed; false without one
    void Restart();
    void Enter(int state, float fade);
    bool ConditionsHold(const AnimatorTransition& t) const;
    void Pose(int state, float time, float weight);
    int Param(std::string_view name, AnimatorParameterKind kind, const char* what) const;

    const AnimatorController* bound = nullptr;
    std::vector<StateBinding> bindings;
    std::vector<SceneObject*> resolved;  // Pose's scratch: the live objects of the targets it poses
    std::vector<float> values;
    int current = -1;
    float stateTime = 0;
    int previous = -1;  // the state faded out of
    float previousTime = 0;
    float fadeElapsed = 0;
    float fadeDuration = 0;
};

}  // namespace Gv
