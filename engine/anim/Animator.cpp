/*
 * Plays state machines: once per frame a system hands the frame's game time to the active
 * animators, and each one moves its state clock, takes at most one transition and writes the
 * sampled pose to its objects. Binding comes first in this chain, because it sizes the parameter
 * values and finds the objects that the later steps index without checks. Parameters are the input
 * from outside, all held as floats, and transitions read them on the next advance. During a
 * cross-fade two states run side by side, and the newer one is blended over the older.
 */
#include "engine/anim/Animator.h"

#include "engine/core/ActiveList.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace Gv {

// CurrentStateName returns a reference, so its empty answer has to be an object that outlives the
// call.
const std::string kNoState;

// Advances every active animator once per frame with game time.
class AnimatorSystem final : public System {
public:
    // Created by the first animator that activates in an engine. Later calls find the service, so
    // the system joins the frame order once.
    static AnimatorSystem& Of(Engine& e) {
        if (auto* s = e.Get<AnimatorSystem>()) return *s;
        auto& s = e.EmplaceService<AnimatorSystem>();
        e.AddSystem(SystemRank::Animators, &s);
        return s;
    }
    void Run(Engine& engine) override {
        float dt = engine.GetTime().deltaTime;
        animators.ForEach([dt](Animator& a) { a.Advance(dt); });
    }
    ActiveList<Animator> animators;
};

// Keeps the system pointer so that OnDeactivate leaves the same list. Restart goes back to the
// default state, but Bind leaves the parameter values alone while the controller is unchanged.
void Animator::OnActivate() {
    system = &AnimatorSystem::Of(GetEngine());
    system->animators.Add(this);
    Restart();
}

void Animator::OnDeactivate() {
    system->animators.Remove(this);
}

// Cheap enough to open each call that needs a controller: it compares addresses and rebuilds only
// when they differ. States or curves added in place to a bound controller are therefore not picked
// up. After a rebuild no state is current until Enter runs.
bool Animator::Bind() {
    const AnimatorController* c = controller.Get();
    if (c == bound) return c != nullptr;
    bound = c;
    bindings.clear();
    current = previous = -1;
    if (!c) return false;
    // A new controller starts from its own defaults; values set under the old one are not carried
    // over, even for equal names.
    values.resize(c->parameters.size());
    for (size_t i = 0; i < c->parameters.size(); ++i) values[i] = c->parameters[i].defaultValue;
    // One entry per state, also for states without a clip, so that Pose can index by state number.
    bindings.resize(c->states.size());
    for (size_t s = 0; s < c->states.size(); ++s) {
        const AnimationClip* clip = c->states[s].clip.Get();
        if (!clip) continue;
        for (const ClipCurve& curve : clip->curves) {
            // The objects are looked up by path only here. One that is missing now costs a warning
            // and its curve, while the clip's other curves still play.
            SceneObject* target = curve.path.empty() ? &Object() : Object().Find(curve.path);
            if (!target) {
                GetEngine().GetLog().Warning("Animator on '" + Object().Name() + "': clip '" +
                                             c->states[s].clip.path + "' animates '" + curve.path +
                                             "', which is not below it");
                continue;
            }
            // The curve pointer aims into the clip's own vector, which must not be reallocated
            // while bound. The object is held by handle because it may go away earlier.
            bindings[s].targets.push_back({target, &curve});
        }
    }
    return true;
}

void Animator::Restart() {
    if (!Bind()) return;
    Enter(bound->defaultIndex, 0);
}

void Animator::Enter(int state, float fade) {
    previous = fade > 0 ? current : -1;
    previousTime = stateTime;
    fadeElapsed = 0;
    fadeDuration = previous >= 0 ? fade : 0;
    current = state;
    stateTime = 0;
}

// Needs a non-null `bound`, which the setters get from Bind and the getters test for themselves.
int Animator::Param(std::string_view name, AnimatorParameterKind kind, const char* what) const {
    int id = ParameterId(name);
    if (id >= 0 && bound->parameters[static_cast<size_t>(id)].resolvedKind == kind) return id;
    GetEngine().GetLog().Warning("Animator on '" + Object().Name() + "': no " + what + " parameter '" +
                                 std::string(name) + "'");
    return -1;
}

// Asks the controller reference and not `bound`, so an id can be looked up before the first bind.
// Ids are positions in that controller's list and mean nothing for another one.
int Animator::ParameterId(std::string_view name) const {
    const AnimatorController* c = controller.Get();
    return c ? c->ParameterIndex(name) : -1;
}

// The id comes from the caller, so range and kind are checked here. The -1 of an unknown name ends
// up here too and is logged.
void Animator::SetFloat(int id, float value) {
    if (!Bind() || id < 0 || static_cast<size_t>(id) >= values.size() ||
        bound->parameters[static_cast<size_t>(id)].resolvedKind != AnimatorParameterKind::Float) {
        GetEngine().GetLog().Warning("Animator on '" + Object().Name() + "': no float parameter with id " +
                                     std::to_string(id));
        return;
    }
    values[static_cast<size_t>(id)] = value;
}

// Being const, it cannot bind: before the first bind it gives 0, whatever default the controller
// has.
float Animator::GetFloat(std::string_view name) const {
    if (!bound) return 0;
    int id = Param(name, AnimatorParameterKind::Float, "float");
    return id >= 0 ? values[static_cast<size_t>(id)] : 0;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (!Bind()) return;
    if (int id = Param(name, AnimatorParameterKind::Bool, "bool"); id >= 0)
        values[static_cast<size_t>(id)] = value ? 1 : 0;
}

bool Animator::GetBool(std::string_view name) const {
    if (!bound) return false;
    int id = Param(name, AnimatorParameterKind::Bool, "bool");
    return id >= 0 && values[static_cast<size_t>(id)] != 0;
}

// Stored as 1 and not counted, so setting it twice before a transition fires has the effect of
// setting it once.
void Animator::SetTrigger(std::string_view name) {
    if (!Bind()) return;
    if (int id = Param(name, AnimatorParameterKind::Trigger, "trigger"); id >= 0)
        values[static_cast<size_t>(id)] = 1;
}

void Animator::ResetTrigger(std::string_view name) {
    if (!Bind()) return;
    if (int id = Param(name, AnimatorParameterKind::Trigger, "trigger"); id >= 0)
        values[static_cast<size_t>(id)] = 0;
}

// Naming the state that is already playing starts it over from 0 and ends any fade.
void Animator::Play(std::string_view stateName) {
    if (!Bind()) {
        GetEngine().GetLog().Warning("Animator on '" + Object().Name() + "' has no controller to play '" +
                                     std::string(stateName) + "'");
        return;
    }
    int s = bound->StateIndex(stateName);
    if (s < 0) {
        GetEngine().GetLog().Warning("Animator on '" + Object().Name() + "': no state named '" +
                                     std::string(stateName) + "'");
        return;
    }
    Enter(s, 0);
}

const std::string& Animator::CurrentStateName() const {
    return bound && current >= 0 ? bound->states[static_cast<size_t>(current)].name : kNoState;
}

// A transition with neither conditions nor exit time holds at once. Comparisons are strict: a
// value of 0.1 does not pass "greater" with threshold 0.1.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const auto& c : t.conditions) {
        float v = values[static_cast<size_t>(c.parameterIndex)];
        switch (c.resolvedMode) {
            case AnimatorConditionMode::Greater:
                if (!(v > c.threshold)) return false;
                break;
            case AnimatorConditionMode::Less:
                if (!(v < c.threshold)) return false;
                break;
            case AnimatorConditionMode::If:
                if (v == 0) return false;
                break;
            case AnimatorConditionMode::IfNot:
                if (v != 0) return false;
                break;
        }
    }
    // Counted on the current state's unwrapped clock, so 2 waits for two rounds of a looping clip.
    // With exitTime 0.9 and a clip of 0.8 s the wait is 0.72 s; without a clip the length counts
    // as 1 s.
    if (t.exitTime >= 0) {
        const AnimationClip* clip = bound->states[static_cast<size_t>(current)].clip.Get();
        float length = clip ? clip->length : 1;
        if (stateTime < t.exitTime * length) return false;
    }
    return true;
}

void Animator::Advance(float deltaTime) {
    if (!Bind()) return;
    // Bind may just have switched controllers and cleared the state, which is used as an index
    // below.
    if (current < 0) Enter(bound->defaultIndex, 0);
    float step = deltaTime * speed;
    stateTime += step * bound->states[static_cast<size_t>(current)].speed;
    if (previous >= 0) {
        previousTime += step * bound->states[static_cast<size_t>(previous)].speed;
        // Fades run on plain game time, so the speed factors do not stretch or shorten them.
        fadeElapsed += deltaTime;
        if (fadeElapsed >= fadeDuration) previous = -1, fadeDuration = 0;
    }

    // Transitions leaving any state are checked first, then the current state's; the first that holds fires.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& t : bound->transitions) {
            // An any-state transition skips its own target; otherwise it would restart that state
            // each frame while its conditions hold. A transition that names the current state as
            // both ends is allowed.
            bool applies = pass == 0 ? t.fromIndex < 0 && t.toIndex != current : t.fromIndex == current;
            if (!applies || !ConditionsHold(t)) continue;
            // Only the transition that fires uses up its triggers; one that fails on another
            // condition leaves them set.
            for (const auto& c : t.conditions)
                if (bound->parameters[static_cast<size_t>(c.parameterIndex)].resolvedKind ==
                    AnimatorParameterKind::Trigger)
                    values[static_cast<size_t>(c.parameterIndex)] = 0;
            Enter(t.toIndex, t.duration);
            // The break leaves only the inner loop; this ends the outer one, so the new state's
            // own transitions wait for the next frame.
            pass = 2;
            break;
        }
    }

    // The order matters: the old state is written in full, then the new one is blended over what
    // the objects hold. At 0.06 s of a 0.15 s fade the new state has weight 0.4.
    if (previous >= 0) {
        Pose(previous, previousTime, 1);
        Pose(current, stateTime, fadeDuration > 0 ? fadeElapsed / fadeDuration : 1);
    } else {
        Pose(current, stateTime, 1);
    }
}

void Animator::Pose(int state, float time, float weight) {
    const AnimationClip* clip = bound->states[static_cast<size_t>(state)].clip.Get();
    if (!clip) return;
    float t = clip->ClipTime(time);
    std::vector<Target>& targets = bindings[static_cast<size_t>(state)].targets;
    // A crowd's bones lie all over the heap: asking for all of them first lets their cache misses
    // overlap instead of coming one after another.
    resolved.resize(targets.size());  // grows to the largest state once: no allocation after that
    // A handle whose object is gone gives null, and the loop below skips it. The pointers are
    // fetched anew in each call.
    for (size_t i = 0; i < targets.size(); ++i)
        if ((resolved[i] = targets[i].object.Get())) resolved[i]->PrefetchTransform();
    for (size_t i = 0; i < targets.size(); ++i) {
        SceneObject* o = resolved[i];
        if (!o) continue;
        Target& target = targets[i];
        // A value the object already holds is not written again: nothing that follows its pose (world
        // matrices, the physics sync) has to look at it anew.
        if (!target.curve->positions.empty()) {
            // The key hint belongs to this state's target, so two states moving the same object do
            // not disturb each other's search.
            Vector3 p = AnimationClip::SamplePosition(*target.curve, t, target.positionKey);
            if (weight < 1) p = Vector3::Lerp(o->LocalPosition(), p, weight);
            if (!(p == o->LocalPosition())) o->SetLocalPosition(p);
        }
        if (!target.curve->rotations.empty()) {
            Quaternion q = AnimationClip::SampleRotation(*target.curve, t, target.rotationKey);
            if (weight < 1) q = Quaternion::Slerp(o->LocalRotation(), q, weight);
            if (!(q == o->LocalRotation())) o->SetLocalRotation(q);
        }
    }
}

}  // namespace Gv
