/*
 * Switches a component on and off and passes its routine calls to the engine's scheduler.
 * SetEnabled stores the wish in `enabled` and compares it with `active`, so the activation and
 * deactivation hooks it runs alternate. Stopping or querying a routine without an engine does
 * nothing.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace Gv {

void Component::AttachTo(SceneObject& owner) {
    object = &owner;
    TakeSlot(owner.GetScene()->Handles());
}

Engine& Component::GetEngine() const {
    return *object->GetEngine();
}

bool Component::IsActiveAndEnabled() const {
    return enabled && object && object->ActiveInHierarchy();
}

void Component::SetEnabled(bool on) {
    if (enabled == on) return;
    enabled = on;
    // Before creation or under an inactive object only the flag changes; no hook runs.
    if (!object || !object->ActiveInHierarchy() || !created) return;
    Engine* engine = object->GetEngine();
    if (on && !active) {
        // Set before the hook, so a SetEnabled(false) inside OnActivate still runs OnDeactivate.
        active = true;
        engine->RegisterActive(this);
        OnActivate();
    } else if (!on && active) {
        active = false;
        engine->UnregisterActive(this);
        OnDeactivate();
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!object || !object->ActiveInHierarchy()) {
        if (Engine* e = object ? object->GetEngine() : nullptr)
            e->GetLog().Warning("routine not started: object '" + object->Name() + "' is inactive");
        // The routine is dropped, not held until the object becomes active.
        return {};
    }
    return object->GetEngine()->Routines().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineHandle handle) {
    if (Engine* e = object ? object->GetEngine() : nullptr) e->Routines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (Engine* e = object ? object->GetEngine() : nullptr) e->Routines().StopAll(this);
}

bool Component::IsRoutineRunning(RoutineHandle handle) const {
    Engine* e = object ? object->GetEngine() : nullptr;
    return e && e->Routines().IsRunning(handle);
}

}  // namespace Gv
