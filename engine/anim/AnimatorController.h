#pragma once
// The state machine an Animator runs, stored as JSON ("Animations/Soldier"):
//   {"type": "AnimatorController", "defaultState": "Idle",
//    "parameters": [{"name": "Speed", "kind": "float", "defaultValue": 0}],
//    "states": [{"name": "Idle", "clip": "Animations/SoldierIdle", "speed": 1}, ...],
//    "transitions": [{"from": "Idle", "to": "Run", "duration": 0.15,
//                     "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 0.1}]}]}
// Parameter kinds: "float", "bool", "trigger". Condition modes: "greater", "less" (floats), "if",
// "ifNot" (bools, triggers). A transition with "from": "" leaves any state; every condition must hold,
// and with "exitTime" >= 0 the state must also have played that many clip lengths. Names are resolved
// to indices once, when the controller loads.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/data/Reflection.h"

namespace Gv {

enum class AnimatorParameterKind { Float, Bool, Trigger };
enum class AnimatorConditionMode { Greater, Less, If, IfNot };

struct AnimatorParameter {
    GRAVELIN_RECORD(AnimatorParameter)
    std::string name;
    std::string kind = "float";
    float defaultValue = 0;  // bools and triggers: 0 or 1
    AnimatorParameterKind resolvedKind = AnimatorParameterKind::Float;
    static void Reflect(TypeBuilder<AnimatorParameter>& t) {
        t.Field("name", &AnimatorParameter::name)
            .Field("kind", &AnimatorParameter::kind)
            .Field("defaultValue", &AnimatorParameter::defaultValue);
    }
};

struct AnimatorCondition {
    GRAVELIN_RECORD(AnimatorCondition)
    std::string parameter;
    std::string mode = "greater";
    float threshold = 0;
    int parameterIndex = -1;
    AnimatorConditionMode resolvedMode = AnimatorConditionMode::Greater;
    static void Reflect(TypeBuilder<AnimatorCondition>& t) {
        t.Field("parameter", &AnimatorCondition::parameter)
            .Field("mode", &AnimatorCondition::mode)
            .Field("threshold", &AnimatorCondition::threshold);
    }
};

struct AnimatorTransition {
    GRAVELIN_RECORD(AnimatorTransition)
    std::string from;  // "" leaves any state
    std::string to;
    std::vector<AnimatorCondition> conditions;
    float duration = 0;   // cross-fade, seconds
    float exitTime = -1;  // clip lengths played before it may fire; below 0: no such wait
    int fromIndex = -1;
    int toIndex = -1;
    static void Reflect(TypeBuilder<AnimatorTransition>& t) {
        t.Field("from", &AnimatorTransition::from)
            .Field("to", &AnimatorTransition::to)
            .Field("conditions", &AnimatorTransition::conditions)
            .Field("duration", &AnimatorTransition::duration)
            .Field("exitTime", &AnimatorTransition::exitTime);
    }
};

struct AnimatorState {
    GRAVELIN_RECORD(AnimatorState)
    std::string name;
    AssetRef<AnimationClip> clip;  // may be empty: the state poses nothing
    float speed = 1;
    static void Reflect(TypeBuilder<AnimatorState>& t) {
        t.Field("name", &AnimatorState::name)
            .Field("clip", &AnimatorState::clip)
            .Field("speed", &AnimatorState::speed);
    }
};

struct AnimatorController {
    GRAVELIN_RECORD(AnimatorController)
    std::string defaultState;  // "" means the first state
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    int defaultIndex = 0;

    static void Reflect(TypeBuilder<AnimatorController>& t) {
        t.Field("defaultState", &AnimatorController::defaultState)
            .Field("parameters", &AnimatorController::parameters)
            .Field("states", &AnimatorController::states)
            .Field("transitions", &AnimatorController::transitions);
    }

    /// Loads "<path>.json" and resolves it; errors name the file and the entry.
    static Loaded<std::shared_ptr<AnimatorController>> LoadAsset(class Resources& r, const std::string& path);
    /// Resolves names to indices (also for controllers built in code); returns "" or what is wrong.
    std::string Resolve();

    /// Index of a state or parameter by name, or -1.
    int StateIndex(std::string_view name) const;
    int ParameterIndex(std::string_view name) const;
};

}  // namespace Gv
