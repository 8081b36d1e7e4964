// The pointer system's event sequences: tap, drag past the threshold, drag on a scroll view,
// single-pointer mode, and buttons.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/core/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"

namespace Gv::Tests {
namespace {

// Writes every event it receives as "kind@x,y" (with the press position and delta for drags).
class Recorder : public Component,
                 public UI::IPointerDownHandler,
                 public UI::IPointerUpHandler,
                 public UI::IPointerClickHandler,
                 public UI::IInitializePotentialDragHandler,
                 public UI::IBeginDragHandler,
                 public UI::IDragHandler,
                 public UI::IEndDragHandler {
    GRAVELIN_COMPONENT(Recorder)
public:
    std::vector<std::string>* log = nullptr;
    std::vector<UI::PointerEventData> events;

    void Note(const char* kind, const UI::PointerEventData& e) {
        std::ostringstream s;
        s << kind << "@" << e.position.x << "," << e.position.y;
        if (log) log->push_back(s.str());
        events.push_back(e);
    }
    void OnPointerDown(UI::PointerEventData& e) override { Note("down", e); }
    void OnPointerUp(UI::PointerEventData& e) override { Note("up", e); }
    void OnPointerClick(UI::PointerEventData& e) override { Note("click", e); }
    void OnInitializePotentialDrag(UI::PointerEventData& e) override { Note("potential", e); }
    void OnBeginDrag(UI::PointerEventData& e) override { Note("begin", e); }
    void OnDrag(UI::PointerEventData& e) override { Note("drag", e); }
    void OnEndDrag(UI::PointerEventData& e) override { Note("end", e); }
};

struct PointerFixture : UiFixture {
    std::vector<std::string> log;
    InputQueue& input() { return t.engine().Service<InputQueue>(); }
    void Frame() { t.Step(1.0f / 60.0f); }
    /// A transparent full-screen input surface with a recorder, and a child image without one.
    Recorder* Surface(UI::Canvas* canvas, UI::Image** child = nullptr) {
        auto* surface = MakeRect(&canvas->Object(), "Surface", {0, 0}, {1, 1}, {0, 0}, {0, 0});
        surface->Object().AddComponent<UI::Image>()->color = Color::Clear();
        auto* rec = surface->Object().AddComponent<Recorder>();
        rec->log = &log;
        auto* img = MakeImage(&surface->Object(), "Badge", {500, 500}, {100, 100});
        if (child) *child = img;
        return rec;
    }
};

TEST(Pointer, TapSendsPressReleaseAndClickToTheFirstReceiverAbove) {
    PointerFixture f;
    UI::Image* badge = nullptr;
    Recorder* rec = f.Surface(f.MakeCanvas(), &badge);
    // Pressed on the badge, which has no receiver: its parent, the surface, gets the events.
    f.input().Down({550, 550});
    f.Frame();
    f.input().Move({553, 552});  // under the 10-pixel threshold
    f.Frame();
    f.input().Up({553, 552});
    f.Frame();
    EXPECT_EQ(f.log,
              (std::vector<std::string>{"down@550,550", "potential@550,550", "up@553,552", "click@553,552"}));
    ASSERT_EQ(rec->events.size(), 4u);
    EXPECT_EQ(rec->events[0].rawPointerPress.Get(), &badge->Object());
    EXPECT_EQ(rec->events[3].pointerPress.Get(), &rec->Object());  // set once the press was taken
    EXPECT_EQ(rec->events[3].pressPosition, (Vector2{550, 550}));
    EXPECT_FALSE(rec->events[3].dragging);
    EXPECT_TRUE(f.input().events.empty());  // the queue is consumed
}

TEST(Pointer, DragPastThresholdStartsDragInsideThePress) {
    PointerFixture f;
    Recorder* rec = f.Surface(f.MakeCanvas());
    f.ui().Pointer().dragThreshold = 20;
    f.input().Down({100, 100});
    f.input().Move({110, 105});  // 11.2 px from the press: not yet
    f.input().Move({118, 112});  // 21.6 px: the drag starts with this movement
    f.Frame();
    f.input().Move({130, 112});
    f.Frame();
    f.input().Up({140, 100});  // released elsewhere without a move first: the move comes first
    f.Frame();
    EXPECT_EQ(f.log, (std::vector<std::string>{"down@100,100", "potential@100,100", "begin@118,112",
                                               "drag@118,112", "drag@130,112", "drag@140,100", "up@140,100",
                                               "click@140,100", "end@140,100"}));
    ASSERT_EQ(rec->events.size(), 9u);
    const auto& begin = rec->events[2];
    EXPECT_EQ(begin.pressPosition, (Vector2{100, 100}));
    EXPECT_EQ(begin.delta, (Vector2{8, 7}));  // movement since the previous event, not since the press
    EXPECT_EQ(begin.pointerDrag.Get(), &rec->Object());
    EXPECT_TRUE(rec->events[4].dragging);
    EXPECT_EQ(rec->events[5].delta, (Vector2{10, -12}));
}

TEST(Pointer, SinglePointerModeIgnoresOtherFingers) {
    for (bool multi : {false, true}) {
        PointerFixture f;
        f.Surface(f.MakeCanvas());
        f.t.engine().GetTime().multiTouchEnabled = multi;
        f.input().Down({100, 100}, 1);
        f.input().Down({600, 600}, 2);
        f.input().Up({600, 600}, 2);
        f.input().Up({100, 100}, 1);
        f.Frame();
        std::vector<std::string> one{"down@100,100", "potential@100,100", "up@100,100", "click@100,100"};
        std::vector<std::string> both{"down@100,100",      "potential@100,100", "down@600,600",
                                      "potential@600,600", "up@600,600",        "click@600,600",
                                      "up@100,100",        "click@100,100"};
        EXPECT_EQ(f.log, multi ? both : one) << "multi-touch " << multi;
    }
}

TEST(Pointer, ButtonClicksOnlyWhenPressedAndReleasedOnItAndInteractable) {
    struct Counter {
        int n = 0;
        void Hit() { ++n; }
    };
    struct Case {
        const char* what;
        Vector2 down, up;
        bool interactable, groupInteractable;
        int clicks;
    };
    const Case cases[] = {
        {"tap", {150, 150}, {150, 150}, true, true, 1},
        {"released outside", {150, 150}, {400, 400}, true, true, 0},
        {"pressed outside", {400, 400}, {150, 150}, true, true, 0},
        {"not interactable", {150, 150}, {150, 150}, false, true, 0},
        {"group not interactable", {150, 150}, {150, 150}, true, false, 0},
    };
    for (const auto& c : cases) {
        PointerFixture f;
        UI::Canvas* canvas = f.MakeCanvas();
        auto* img = f.MakeImage(&canvas->Object(), "Button", {100, 100}, {100, 100});
        auto* button = img->Object().AddComponent<UI::Button>();
        button->interactable = c.interactable;
        canvas->Object().AddComponent<UI::CanvasGroup>()->interactable = c.groupInteractable;
        f.MakeImage(&canvas->Object(), "Elsewhere", {350, 350}, {100, 100});
        Counter counter;
        button->onClick.Subscribe<&Counter::Hit>(&counter);
        f.input().Down(c.down);
        f.Frame();
        f.input().Up(c.up);
        f.Frame();
        EXPECT_EQ(counter.n, c.clicks) << c.what;
    }
}

// A vertical list (viewport 400×400 at (100, 100), content 400×1200 hanging from the top) whose
// first item is a button; loaded from a template so the registered types and references are used.
const char* kScrollTemplate = R"({
  "name": "Canvas",
  "components": [{"type": "Canvas"}],
  "children": [{
    "name": "Scroll",
    "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "anchoredPosition": [100, 100], "sizeDelta": [400, 400]},
      {"type": "Image", "color": [1, 1, 1, 0.2]},
      {"type": "ScrollRect", "content": "Scroll/Content", "horizontal": false, "vertical": true,
       "movementType": 1, "elasticity": 0.1, "inertia": true}
    ],
    "children": [{
      "name": "Content",
      "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                      "anchoredPosition": [0, 0], "sizeDelta": [0, 1200]}],
      "children": [{
        "name": "Item",
        "components": [
          {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
           "anchoredPosition": [0, 0], "sizeDelta": [0, 100]},
          {"type": "Image"},
          {"type": "Button"}
        ]
      }]
    }]
  }]
})";

TEST(Pointer, DragStartingOnAScrollViewScrollsItAndCancelsTheButton) {
    struct Counter {
        int n = 0;
        void Hit() { ++n; }
    };
    PointerFixture f;
    f.t.engine().GetScreen().SetSize(1080, 1920);
    SceneObject* root = f.t.SpawnJson(kScrollTemplate);
    ASSERT_TRUE(root);
    auto* scroll = root->Find("Scroll")->GetComponent<UI::ScrollRect>();
    auto* content = root->Find("Scroll/Content")->GetComponent<UI::RectTransform>();
    auto* button = root->Find("Scroll/Content/Item")->GetComponent<UI::Button>();
    ASSERT_TRUE(scroll && content && button);
    ASSERT_EQ(scroll->content.Get(), content);
    Counter clicks;
    button->onClick.Subscribe<&Counter::Hit>(&clicks);
    // The list starts at its top: 0 at the bottom end, so 1 vertically.
    EXPECT_NEAR(scroll->NormalizedPosition().y, 1.0f, 1e-4f);

    // Press on the button (the top item spans y 400..500), then drag up by 200 over a few frames.
    f.input().Down({300, 450});
    f.Frame();
    for (float y : {470.0f, 520.0f, 570.0f, 650.0f}) {
        f.input().Move({300, y});
        f.Frame();
    }
    EXPECT_TRUE(scroll->Dragging());
    // The drag began at 470 (past the 10-pixel threshold), so the content follows from there.
    EXPECT_NEAR(content->anchoredPosition.y, 650 - 470, 1e-3f);
    EXPECT_NEAR(content->anchoredPosition.x, 0, 1e-6f);
    f.input().Up({300, 650});
    f.Frame();
    EXPECT_FALSE(scroll->Dragging());
    EXPECT_EQ(clicks.n, 0);
    // Inertia carries the content on after the release, slowing down, and it stays in range.
    float atRelease = content->anchoredPosition.y;
    EXPECT_GT(scroll->Velocity().y, 0);
    f.t.Step(1.0f / 60.0f, 30);
    EXPECT_GT(content->anchoredPosition.y, atRelease);
    f.t.Step(1.0f / 60.0f, 600);
    EXPECT_EQ(scroll->Velocity(), (Vector2{}));
    float settled = content->anchoredPosition.y;
    EXPECT_LE(settled, 800 + 1e-2f);
    EXPECT_NEAR(scroll->NormalizedPosition().y, 1 - settled / 800, 1e-3f);

    // Dragged down past the top: the content lags behind the finger, then springs back to 0.
    scroll->SetNormalizedPosition({0, 1});
    EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3f);
    f.input().Down({300, 300});
    f.input().Move({300, 250});
    f.input().Move({300, 100});
    f.Frame();
    float stretched = content->anchoredPosition.y;
    EXPECT_LT(stretched, 0);
    EXPECT_GT(stretched, -150);
    f.input().Up({300, 100});
    f.t.Step(1.0f / 60.0f, 120);
    EXPECT_NEAR(content->anchoredPosition.y, 0, 0.5f);
}

}  // namespace
}  // namespace Gv::Tests
