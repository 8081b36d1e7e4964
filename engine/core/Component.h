#pragma once
// Behaviour attached to a scene object, with the engine's life-cycle hooks.
#include <string_view>
#include <type_traits>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace Gv {

class Collider;
class Engine;
class SceneObject;
class TypeInfo;

template <typename C>
const TypeInfo& TypeOf();

class Component : public Identifiable {
public:
    ~Component() override = default;

    /// The object this component is attached to (never null while the component exists).
    SceneObject& Object() const { return *object; }
    Engine& GetEngine() const;

    /// The component's own switch; hooks and updates run only while it is on and its object is active.
    bool Enabled() const { return enabled; }
    void SetEnabled(bool on);
    bool IsActiveAndEnabled() const;

    /// Runs `routine` on this component at once, up to its first wait.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle handle) const;

    /// Same as the object's lookups, for brevity.
    template <typename T>
    T* GetComponent() const;

    /// Reflection data of the concrete type (declared by GRAVELIN_COMPONENT).
    virtual const TypeInfo& GetType() const = 0;

protected:
    // Life-cycle hooks, in the order the engine calls them. See DESIGN: creation runs the first time
    // the object is active in the hierarchy; activation right after it and on every activation.
    virtual void OnCreate() {}
    virtual void OnActivate() {}
    virtual void OnFirstRun() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnApplicationPause(bool paused) {}
    /// The object, or one of its ancestors, was given another parent.
    virtual void OnParentChanged() {}
    virtual void OnDeactivate() {}
    virtual void OnDestroy() {}

private:
    friend class SceneObject;
    friend class Engine;
    friend class RoutineScheduler;
    friend class Scene;
    friend class Instantiator;

    /// Joins `owner` (taking a handle slot in its table); no hooks run.
    void AttachTo(SceneObject& owner);

    SceneObject* object = nullptr;
    int activeIndex = -1;  // slot in the engine's list of components to update, -1 when not listed
    int routineCount = 0;  // routines owned, so deactivation skips the scheduler when zero
    bool enabled = true;
    bool created = false;  // OnCreate has run
    bool active = false;   // OnActivate ran last (not OnDeactivate)
    bool firstRunDone = false;
    bool firstRunQueued = false;
};

/// `c` as a T, or null. A final component type is told by its type data alone, a pointer compare
/// where the library's cast walks the class graph (lookups run in the physics sync and in blasts).
template <typename T>
T* ComponentAs(Component* c) {
    if constexpr (std::is_final_v<T> && std::is_base_of_v<Component, T>) {
        static_assert(std::is_same_v<decltype(&T::GetType), const TypeInfo& (T::*)() const>,
                      "a final component type declares its own type data");
        return &c->GetType() == &TypeOf<T>() ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);
    }
}

}  // namespace Gv
