/*
 * Turns a controller read from JSON into one an Animator can run without comparing strings each
 * frame. Loading reads the record and then resolves it: names become indices, kind and mode words
 * become enums, and inconsistent data is turned down with a message that says where it is. The
 * Animator indexes with these results unchecked, so a controller built in code must pass Resolve
 * before it is used.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/data/Resources.h"

namespace Gv {

// A read failure is passed on as it is, and a failed Resolve becomes a load failure, so a caller
// gets a resolved controller or none.
Loaded<std::shared_ptr<AnimatorController>> AnimatorController::LoadAsset(Resources& r,
                                                                          const std::string& path) {
    auto c = r.LoadRecord<AnimatorController>(path);
    if (!c) return c;
    if (std::string bad = (*c)->Resolve(); !bad.empty()) return LoadFailure{path + ".json", "", "", bad};
    return c;
}

// Returns the first match, which Resolve relies on to find duplicates.
int AnimatorController::StateIndex(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::ParameterIndex(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// Stops at the first problem with earlier entries already filled in, so a controller that failed
// is only partly resolved. States and parameters come before transitions because the latter look
// them up.
std::string AnimatorController::Resolve() {
    if (states.empty()) return "states: a controller needs at least one state";
    for (size_t i = 0; i < states.size(); ++i) {
        std::string at = "states[" + std::to_string(i) + "]";
        if (states[i].name.empty()) return at + ".name: a state needs a name";
        // With the names Idle, Run, Idle, the lookup for entry 2 returns 0, which differs from 2
        // and exposes the repeat.
        if (StateIndex(states[i].name) != static_cast<int>(i))
            return at + ".name: '" + states[i].name + "' is used twice";
    }
    for (size_t i = 0; i < parameters.size(); ++i) {
        auto& p = parameters[i];
        std::string at = "parameters[" + std::to_string(i) + "]";
        if (p.name.empty()) return at + ".name: a parameter needs a name";
        if (ParameterIndex(p.name) != static_cast<int>(i))
            return at + ".name: '" + p.name + "' is used twice";
        if (p.kind == "float")
            p.resolvedKind = AnimatorParameterKind::Float;
        else if (p.kind == "bool")
            p.resolvedKind = AnimatorParameterKind::Bool;
        else if (p.kind == "trigger")
            p.resolvedKind = AnimatorParameterKind::Trigger;
        else
            return at + ".kind: expected \"float\", \"bool\" or \"trigger\", found \"" + p.kind + "\"";
    }
    // Index 0 exists, since an empty state list was rejected above.
    defaultIndex = defaultState.empty() ? 0 : StateIndex(defaultState);
    if (defaultIndex < 0) return "defaultState: no state named '" + defaultState + "'";
    for (size_t i = 0; i < transitions.size(); ++i) {
        auto& t = transitions[i];
        std::string at = "transitions[" + std::to_string(i) + "]";
        // Here -1 stands for any state, and it is also what a failed lookup returns. The next
        // check tells them apart, so a misspelt name does not become an any-state transition.
        t.fromIndex = t.from.empty() ? -1 : StateIndex(t.from);
        if (!t.from.empty() && t.fromIndex < 0) return at + ".from: no state named '" + t.from + "'";
        t.toIndex = StateIndex(t.to);
        if (t.toIndex < 0) return at + ".to: no state named '" + t.to + "'";
        if (t.duration < 0) return at + ".duration: expected 0 or more seconds";
        for (size_t k = 0; k < t.conditions.size(); ++k) {
            auto& c = t.conditions[k];
            std::string cat = at + ".conditions[" + std::to_string(k) + "]";
            c.parameterIndex = ParameterIndex(c.parameter);
            if (c.parameterIndex < 0) return cat + ".parameter: no parameter named '" + c.parameter + "'";
            bool isFloat = parameters[static_cast<size_t>(c.parameterIndex)].resolvedKind ==
                           AnimatorParameterKind::Float;
            if (c.mode == "greater")
                c.resolvedMode = AnimatorConditionMode::Greater;
            else if (c.mode == "less")
                c.resolvedMode = AnimatorConditionMode::Less;
            else if (c.mode == "if")
                c.resolvedMode = AnimatorConditionMode::If;
            else if (c.mode == "ifNot")
                c.resolvedMode = AnimatorConditionMode::IfNot;
            else
                return cat + ".mode: expected \"greater\", \"less\", \"if\" or \"ifNot\", found \"" + c.mode +
                       "\"";
            bool compares = c.resolvedMode == AnimatorConditionMode::Greater ||
                            c.resolvedMode == AnimatorConditionMode::Less;
            // Both mismatches are caught: "greater" on a bool gives true against false, "if" on a
            // float gives false against true. ConditionsHold can then go by the mode alone.
            if (compares != isFloat)
                return cat + ".mode: \"" + c.mode + "\" does not apply to the " +
                       parameters[static_cast<size_t>(c.parameterIndex)].kind + " parameter '" + c.parameter +
                       "'";
        }
    }
    return "";
}

}  // namespace Gv
