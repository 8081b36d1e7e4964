// A real touchscreen: SDL's finger events, taken from SDL's own event queue by the window, drive the
// pointer and so aim the rig; the mouse events SDL makes from touches are ignored.
#include <SDL.h>
#include <gtest/gtest.h>

#include "RigFixture.h"
#include "engine/render/Window.h"
#include "support/OffscreenWindow.h"

namespace Quillfern::Gravelin::Tests {
namespace {

struct DragCounter {
    int drags = 0;
    void OnDrag(const InputEventArgs&) { ++drags; }
};

TEST(Touch, AFingerDragThroughSdlsQueueAimsTheRig) {
    Gv::Window* window = Gv::Tests::OffscreenTestWindow(540, 960);
    ASSERT_NE(window, nullptr);
    RigFixture f;
    auto* handler = f.rig->GetComponent<PlayerInputHandler>();
    DragCounter counter;
    InputManager::OnDrag.Subscribe<&DragCounter::OnDrag>(&counter);

    auto finger = [](Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = 7;
        e.tfinger.x = x, e.tfinger.y = y;  // 0..1 of the window, from the top left
        return e;
    };
    auto touchMouse = [](Uint32 type, int x, int y) {  // what SDL makes of a touch for mouse-only games
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION)
            e.motion.which = SDL_TOUCH_MOUSEID, e.motion.x = x, e.motion.y = y;
        else
            e.button.which = SDL_TOUCH_MOUSEID, e.button.button = SDL_BUTTON_LEFT, e.button.x = x,
            e.button.y = y;
        return e;
    };
    auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); };
    auto frame = [&] {
        ASSERT_TRUE(window->PollEvents(f.t.engine()));
        f.Frame();
    };
    frame();  // the screen now has the window's size
    ASSERT_EQ(f.t.engine().GetScreen().width, 540);

    push(finger(SDL_FINGERDOWN, 0.5f, 0.5f));
    push(touchMouse(SDL_MOUSEBUTTONDOWN, 270, 480));
    frame();
    push(finger(SDL_FINGERMOTION, 0.55f, 0.5f));  // past the drag threshold: the drag starts here
    push(touchMouse(SDL_MOUSEMOTION, 297, 480));
    frame();
    for (float x : {0.65f, 0.75f, 0.85f}) {
        push(finger(SDL_FINGERMOTION, x, 0.5f));
        push(touchMouse(SDL_MOUSEMOTION, static_cast<int>(x * 540), 480));
        frame();
    }
    push(finger(SDL_FINGERUP, 0.85f, 0.5f));
    push(touchMouse(SDL_MOUSEBUTTONUP, 459, 480));
    frame();
    InputManager::OnDrag.Unsubscribe<&DragCounter::OnDrag>(&counter);

    EXPECT_EQ(counter.drags, 4) << "one per finger movement, none from the mouse copies";
    // 0.3 of 540 pixels to the right of the drag's start, 400 pixels to half the ±5° range.
    EXPECT_NEAR(handler->LastPitch(), 0.3f * 540 / 400 * 5, 0.05f);
    EXPECT_FLOAT_EQ(handler->LastYaw(), 0);
}

}  // namespace
}  // namespace Quillfern::Gravelin::Tests
