#pragma once
// Pointer events of the UI: the record each event carries, the receiver interfaces that
// components implement, and the helpers that deliver an event to an object or the first receiver
// above a widget.
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"

namespace Gv::UI {

/// One pointer's state as an event reports it. Positions in screen pixels, origin bottom left.
struct PointerEventData {
    /// 0 for the mouse; touch points count from 1.
    int pointerId = 0;
    /// Where the pointer is now.
    Vector2 position;
    /// Where it went down.
    Vector2 pressPosition;
    /// Movement since the previous event of this pointer.
    Vector2 delta;
    /// The object that took the press (a press receiver, else a click receiver), empty if none.
    Handle<SceneObject> pointerPress;
    /// The widget's object hit when the pointer went down.
    Handle<SceneObject> rawPointerPress;
    /// The object that receives the drag events, empty if none.
    Handle<SceneObject> pointerDrag;
    /// The widget's object under the pointer at this event.
    Handle<SceneObject> pointerCurrentRaycast;
    /// A drag has started (the pointer moved past the drag threshold while pressed).
    bool dragging = false;
    /// Release on the pressed object still counts as a click.
    bool eligibleForClick = false;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

namespace PointerDispatch {

/// Whether `object` has an active, enabled component implementing I.
template <typename I>
bool HasReceiver(const SceneObject& object) {
    const auto& comps = object.Components();
    for (size_t i = 0; i < comps.size(); ++i)
        if (comps[i]->IsActiveAndEnabled() && dynamic_cast<I*>(comps[i].get())) return true;
    return false;
}

/// Calls `method` on every active, enabled component of `object` implementing I, in component
/// order. Returns whether any was called.
template <typename I>
bool Execute(SceneObject* object, PointerEventData& e, void (I::*method)(PointerEventData&)) {
    if (!object) return false;
    bool any = false;
    const auto& comps = object->Components();
    for (size_t i = 0; i < comps.size(); ++i) {  // by index: a receiver may add components
        Component* c = comps[i].get();
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* r = dynamic_cast<I*>(c)) {
            (r->*method)(e);
            any = true;
        }
    }
    return any;
}

/// The first object from `start` up to the root with a receiver of I, or null.
template <typename I>
SceneObject* FindReceiver(SceneObject* start) {
    for (SceneObject* o = start; o; o = o->Parent())
        if (o->ActiveInHierarchy() && HasReceiver<I>(*o)) return o;
    return nullptr;
}

/// Delivers the event to the first object from `start` upwards that receives it; returns that
/// object, or null when nobody did.
template <typename I>
SceneObject* ExecuteHierarchy(SceneObject* start, PointerEventData& e, void (I::*method)(PointerEventData&)) {
    SceneObject* target = FindReceiver<I>(start);
    if (target) Execute<I>(target, e, method);
    return target;
}

}  // namespace PointerDispatch

}  // namespace Gv::UI
