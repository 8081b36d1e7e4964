// Touch events from the pointer system to the class-level events: order, positions, the tap
// without drag, and a second finger with multi-touch off.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "RigFixture.h"

namespace Quillfern::Gravelin::Tests {
namespace {

// The input events are static and are given this object's address, so it must stay in place while
// subscribed. Each test declares it after the fixture, so it hears nothing of the setup and leaves
// the events before the fixture goes.
struct Listener {
    std::vector<std::string> seen;
    void Note(const char* kind, const InputEventArgs& e) {
        // Whole coordinates print without decimals: pointer 0 pressed at (300, 400) gives
        // "down#0@300,400".
        std::ostringstream s;
        s << kind << "#" << e.PointerId << "@" << e.ScreenPosition.x << "," << e.ScreenPosition.y;
        seen.push_back(s.str());
    }
    void Down(const InputEventArgs& e) { Note("down", e); }
    void Up(const InputEventArgs& e) { Note("up", e); }
    void Start(const InputEventArgs& e) { Note("start", e); }
    void Move(const InputEventArgs& e) { Note("drag", e); }
    void End(const InputEventArgs& e) { Note("end", e); }
    Listener() {
        InputManager::OnPointerDown.Subscribe<&Listener::Down>(this);
        InputManager::OnPointerUp.Subscribe<&Listener::Up>(this);
        InputManager::OnStartDrag.Subscribe<&Listener::Start>(this);
        InputManager::OnDrag.Subscribe<&Listener::Move>(this);
        InputManager::OnEndDrag.Subscribe<&Listener::End>(this);
    }
    ~Listener() {
        for (auto* e : {&InputManager::OnPointerDown, &InputManager::OnPointerUp, &InputManager::OnStartDrag,
                        &InputManager::OnDrag, &InputManager::OnEndDrag})
            e->UnsubscribeAll(this);
    }
};

TEST(InputManager, TapRaisesOnlyPressAndRelease) {
    RigFixture f;
    Listener l;
    f.Press({300, 400});
    f.MoveTo({304, 403});  // inside the drag threshold
    f.Release({304, 403});
    // The move of (4, 3) is 5 pixels long and starts no drag, yet the release carries the moved
    // position, not that of the press.
    EXPECT_EQ(l.seen, (std::vector<std::string>{"down#0@300,400", "up#0@304,403"}));
}

TEST(InputManager, DragLiesInsideThePressWithCurrentPositions) {
    RigFixture f;
    Listener l;
    f.Press({300, 400});
    f.MoveTo({340, 400});
    f.MoveTo({360, 450});
    f.Release({360, 450});
    // The first move past the threshold raises both start and drag at the same point. On release,
    // up comes before end.
    EXPECT_EQ(l.seen, (std::vector<std::string>{"down#0@300,400", "start#0@340,400", "drag#0@340,400",
                                                "drag#0@360,450", "up#0@360,450", "end#0@360,450"}));
}

TEST(InputManager, SecondFingerIsIgnoredWithMultiTouchOff) {
    RigFixture f;
    Listener l;
    f.input().Down({100, 100}, 1);
    f.input().Down({800, 800}, 2);
    // This 100-pixel move would count as a drag if the second finger were followed.
    f.input().Move({900, 800}, 2);
    f.input().Up({900, 800}, 2);
    f.input().Up({100, 100}, 1);
    // A frame runs before the check so that events raised during it would be recorded too.
    f.Frame();
    EXPECT_EQ(l.seen, (std::vector<std::string>{"down#1@100,100", "up#1@100,100"}));
}

}  // namespace
}  // namespace Quillfern::Gravelin::Tests
