#pragma once
// Raw pointer input for one frame, in screen pixels (origin bottom left). The window (or a test, or
// the autoplay bot) appends events; the pointer system consumes them in the Input phase.
#include <vector>

#include "engine/core/Math.h"

namespace Gv {

struct PointerEvent {
    enum class Kind { Down, Move, Up };
    Kind kind = Kind::Down;
    /// 0 for the mouse; touch points count from 1.
    int pointerId = 0;
    Vector2 position;
};

struct InputQueue {
    std::vector<PointerEvent> events;
    void Down(Vector2 p, int id = 0) { events.push_back({PointerEvent::Kind::Down, id, p}); }
    void Move(Vector2 p, int id = 0) { events.push_back({PointerEvent::Kind::Move, id, p}); }
    void Up(Vector2 p, int id = 0) { events.push_back({PointerEvent::Kind::Up, id, p}); }
};

}  // namespace Gv
