/*
 * Follows each pressed pointer from press to release and turns its raw events into handler calls.
 * Process looks up the pointer's slot and hands the event to Press, Move or Release, which share
 * that slot's PointerEventData. Press decides which objects own the press and the drag, Move may
 * start the drag and cancel the press, and Release ends both and frees the slot for reuse.
 */
#include "engine/ui/PointerSystem.h"

#include "engine/core/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

namespace Gv::UI {

using namespace PointerDispatch;

// Released slots keep their old pointer id, so the active flag must be checked as well. The
// returned pointer lasts until the list of slots grows.
PointerSystem::Tracked* PointerSystem::Find(int pointerId) {
    for (auto& t : pointers)
        if (t.active && t.data.pointerId == pointerId) return &t;
    return nullptr;
}

const PointerEventData* PointerSystem::Pressed(int pointerId) const {
    for (const auto& t : pointers)
        if (t.active && t.data.pointerId == pointerId) return &t.data;
    return nullptr;
}

SceneObject* PointerSystem::HitObject(Vector2 position) {
    Graphic* g = ui.Raycast(position);
    return g ? &g->Object() : nullptr;
}

void PointerSystem::Process(const std::vector<PointerEvent>& events) {
    bool multiTouch = engine.GetTime().multiTouchEnabled;
    for (size_t i = 0; i < events.size(); ++i) {  // by index: handlers may queue more input
        // Copied, because input queued by a handler can move the vector's storage while this event
        // is still in use.
        const PointerEvent ev = events[i];
        Tracked* t = Find(ev.pointerId);
        switch (ev.kind) {
            case PointerEvent::Kind::Down:
                if (t) {  // a second press without a release: finish the first one here
                    Release(*t, ev.position);
                } else if (!multiTouch) {
                    bool anyDown = false;
                    for (const auto& p : pointers) anyDown = anyDown || p.active;
                    // This leaves the switch, not the event loop. The ignored pointer gets no
                    // slot, so its later moves and release find nothing and are dropped.
                    if (anyDown) break;
                }
                Press(ev.pointerId, ev.position);
                break;
            case PointerEvent::Kind::Move:
                if (t) Move(*t, ev.position);
                break;
            case PointerEvent::Kind::Up:
                if (t) Release(*t, ev.position);
                break;
        }
    }
}

void PointerSystem::Press(int pointerId, Vector2 position) {
    Tracked* t = nullptr;
    for (auto& p : pointers)
        if (!p.active) t = &p;
    if (!t) t = &pointers.emplace_back();
    t->active = true;
    PointerEventData& d = t->data;
    // A reused slot still holds the previous press, so everything is reset before handlers see it.
    d = PointerEventData{};
    d.pointerId = pointerId;
    d.position = d.pressPosition = position;
    d.eligibleForClick = true;
    SceneObject* hit = HitObject(position);
    d.pointerCurrentRaycast = hit;
    d.rawPointerPress = hit;

    // During OnPointerDown, pointerPress and pointerDrag are still empty; they are filled in after
    // the handlers have run.
    SceneObject* press = ExecuteHierarchy<IPointerDownHandler>(hit, d, &IPointerDownHandler::OnPointerDown);
    // Without a press receiver a click receiver still takes the press, so it can be clicked.
    if (!press) press = FindReceiver<IPointerClickHandler>(hit);
    d.pointerPress = press;

    SceneObject* drag = FindReceiver<IDragHandler>(hit);
    d.pointerDrag = drag;
    if (drag)
        Execute<IInitializePotentialDragHandler>(drag, d,
                                                 &IInitializePotentialDragHandler::OnInitializePotentialDrag);
}

void PointerSystem::Move(Tracked& t, Vector2 position) {
    PointerEventData& d = t.data;
    d.delta = position - d.position;
    // Without movement nothing is sent. Otherwise the position is stored even when no object wants
    // the drag, so the next delta starts from here.
    if (d.delta == Vector2{}) return;
    d.position = position;
    SceneObject* drag = d.pointerDrag.Get();
    if (!drag) return;
    // The distance counts from the press position, so slow movement adds up. With a threshold of
    // 10, an offset of (6, 8) gives 100 >= 100 and starts the drag.
    if (!d.dragging && (position - d.pressPosition).SqrMagnitude() >= dragThreshold * dragThreshold) {
        d.pointerCurrentRaycast = HitObject(position);
        // Receivers of OnBeginDrag still see dragging as false.
        Execute<IBeginDragHandler>(drag, d, &IBeginDragHandler::OnBeginDrag);
        d.dragging = true;
        // A drag owned by another object cancels the press: no click follows.
        if (SceneObject* press = d.pointerPress.Get(); press && press != drag) {
            Execute<IPointerUpHandler>(press, d, &IPointerUpHandler::OnPointerUp);
            d.eligibleForClick = false;
            d.pointerPress = nullptr;
        }
    }
    // The handle is read again because the calls above may have changed it. The move that begins a
    // drag also delivers its first OnDrag.
    if (d.dragging && (drag = d.pointerDrag.Get())) Execute<IDragHandler>(drag, d, &IDragHandler::OnDrag);
}

void PointerSystem::Release(Tracked& t, Vector2 position) {
    PointerEventData& d = t.data;
    if (position != d.position) Move(t, position);  // the last stretch of movement comes first
    d.delta = {};
    SceneObject* hit = HitObject(position);
    d.pointerCurrentRaycast = hit;
    // Read after the final Move, which may have started a drag and cancelled the press.
    SceneObject* press = d.pointerPress.Get();
    if (press) Execute<IPointerUpHandler>(press, d, &IPointerUpHandler::OnPointerUp);
    // The search starts from the object under the release point, so pressing one child of a button
    // and releasing over another still clicks the button.
    if (press && d.eligibleForClick && FindReceiver<IPointerClickHandler>(hit) == press)
        Execute<IPointerClickHandler>(press, d, &IPointerClickHandler::OnPointerClick);
    if (SceneObject* drag = d.pointerDrag.Get(); drag && d.dragging)
        Execute<IEndDragHandler>(drag, d, &IEndDragHandler::OnEndDrag);
    d.dragging = false;
    d.eligibleForClick = false;
    d.pointerPress = nullptr;
    d.pointerDrag = nullptr;
    // The slot stays active until the handlers are done, so Pressed still finds this pointer
    // during them.
    t.active = false;
}

}  // namespace Gv::UI
