#pragma once
// Where the gameplay scene's touches enter the game: sits on the input surface (a full-screen
// transparent image) and raises one class-level event per pointer event it receives, each with a
// fresh record of the pointer's id and current position. Listeners subscribe while active.
#include <cstdint>

#include "engine/core/Event.h"
#include "engine/data/Reflection.h"
#include "engine/ui/PointerEvents.h"

namespace Quillfern::Gravelin {

/// One touch event as the game sees it: the pointer system's id and the current screen position
/// (pixels, origin bottom left).
class InputEventArgs : public Gv::EventArgs {
public:
    int32_t PointerId = 0;
    Gv::Vector2 ScreenPosition;
};

/// Routes the pointer system's receiver calls to the raw handlers below, whose names leave the
/// spelling of the interface methods free for the events.
class PointerRelay : public Gv::UI::IPointerDownHandler,
                     public Gv::UI::IPointerUpHandler,
                     public Gv::UI::IBeginDragHandler,
                     public Gv::UI::IDragHandler,
                     public Gv::UI::IEndDragHandler {
public:
    virtual void OnPointerDownHandler(Gv::UI::PointerEventData& e) = 0;
    virtual void OnPointerUpHandler(Gv::UI::PointerEventData& e) = 0;
    virtual void OnStartDragRawHandler(Gv::UI::PointerEventData& e) = 0;
    virtual void OnDragRawHandler(Gv::UI::PointerEventData& e) = 0;
    virtual void OnEndDragRawHandler(Gv::UI::PointerEventData& e) = 0;

private:
    void OnPointerDown(Gv::UI::PointerEventData& e) final { OnPointerDownHandler(e); }
    void OnPointerUp(Gv::UI::PointerEventData& e) final { OnPointerUpHandler(e); }
    void OnBeginDrag(Gv::UI::PointerEventData& e) final { OnStartDragRawHandler(e); }
    void OnDrag(Gv::UI::PointerEventData& e) final { OnDragRawHandler(e); }
    void OnEndDrag(Gv::UI::PointerEventData& e) final { OnEndDragRawHandler(e); }
};

class InputManager : public Gv::Component, public PointerRelay {
    GRAVELIN_COMPONENT(InputManager)
public:
    using InputEvent = Gv::Event<const InputEventArgs&>;

    /// Shared by every instance and every scene; the record passed lives for the call only.
    inline static InputEvent OnStartDrag;
    inline static InputEvent OnDrag;
    inline static InputEvent OnEndDrag;
    inline static InputEvent OnPointerDown;
    inline static InputEvent OnPointerUp;

    void OnPointerDownHandler(Gv::UI::PointerEventData& e) override { Raise(OnPointerDown, e); }
    void OnPointerUpHandler(Gv::UI::PointerEventData& e) override { Raise(OnPointerUp, e); }
    void OnStartDragRawHandler(Gv::UI::PointerEventData& e) override { Raise(OnStartDrag, e); }
    void OnDragRawHandler(Gv::UI::PointerEventData& e) override { Raise(OnDrag, e); }
    void OnEndDragRawHandler(Gv::UI::PointerEventData& e) override { Raise(OnEndDrag, e); }

private:
    static void Raise(InputEvent& event, const Gv::UI::PointerEventData& e);
};

}  // namespace Quillfern::Gravelin
