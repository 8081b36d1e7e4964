// Button feedback through real pointer input, and the looping tweens' rest values.
#include <string>
#include <vector>

#include "FrameworkFixture.h"
#include "engine/core/Log.h"
#include "sdk/SdkTypes.h"
#include "engine/core/Input.h"
#include "engine/ui/Image.h"
#include "sdk/framework_ui/UIButton.h"
#include "sdk/framework_ui/UIButtonTransition.h"
#include "sdk/framework_ui/UILoopingTweens.h"

namespace Quillfern::FrameworkUI::Tests {
namespace {

// Four of these steps cover the 0.08 s press move, so tests can stop part way through it.
constexpr float Dt = 0.02f;

// A 200×100 button at the centre of a 1080×1920 canvas, with a face that the feedback moves.
struct ButtonScene {
    Framework f;
    // Both pointers stay unset until Build() runs and belong to the engine inside f.
    UIButton* button;
    SceneObject* face;
    int clicks = 0;
    void Clicked() { ++clicks; }

    // Builds the button around the feedback type under test and returns that feedback. The caller
    // fills in its target and then calls f.Start(), in that order, since starting is when rest
    // values are captured.
    template <typename Feedback>
    Feedback* Build() {
        SceneObject* root = f.Screen("Menu");
        SceneObject* o = f.t.Create("Play", root);
        auto* r = o->AddComponent<Gv::UI::RectTransform>();
        r->sizeDelta = {200, 100};
        o->AddComponent<Gv::UI::Image>();
        face = f.t.Create("Face", o);
        face->AddComponent<Gv::UI::RectTransform>()->sizeDelta = {200, 100};
        auto* fb = o->AddComponent<Feedback>();
        button = o->AddComponent<UIButton>();
        // The subscription keeps the address of this scene, so the object must stay where it is
        // while clicks can arrive.
        button->onClick.Subscribe<&ButtonScene::Clicked>(this);
        return fb;
    }
    Gv::InputQueue& input() { return f.engine().Service<Gv::InputQueue>(); }
    void Press() {
        // The middle of the 1080×1920 screen, well inside the 200×100 button. The step after it
        // lets the input be processed before anything is checked.
        input().Down({540, 960});
        f.Step(Dt);
    }
    void Release() {
        input().Up({540, 960});
        f.Step(Dt);
    }
};

TEST(ButtonFeedback, PressedFaceMovesDownAndBackEvenWhenTheButtonIsDisabled) {
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        ButtonScene s;
        auto* fb = s.Build<UIButtonPressedTransition>();
        fb->forward = s.face->GetComponent<Gv::UI::RectTransform>();
        s.face->GetComponent<Gv::UI::RectTransform>()->anchoredPosition = {0, 0};
        s.f.Start();
        EXPECT_EQ(s.button->ButtonTransition(), fb);
        EXPECT_EQ(fb->Button(), s.button);
        s.button->SetEnable(enabled);
        // A reference to the live field, so the checks below read the current position without
        // fetching it again.
        auto& pos = fb->forward->anchoredPosition;

        s.Press();
        s.f.Step(Dt, 2);  // 0.06 s of the 0.08 s move (the first frame started it)
        // Three quarters through the move the face is beyond half way but not yet at -10, which
        // shows it is animated and not set in one jump.
        EXPECT_GT(pos.y, -10);
        EXPECT_LT(pos.y, -5);
        s.f.Step(Dt, 2);
        EXPECT_TRUE(Near(pos, {0, -10}));
        s.Release();
        s.f.Step(Dt, 5);
        EXPECT_TRUE(Near(pos, {0, 0}));
        // Disabling blocks the click alone; the face has moved down and back in both cases.
        EXPECT_EQ(s.clicks, enabled ? 1 : 0);
    }
}

TEST(ButtonFeedback, ScaleFeedbackShrinksFromTheRestScaleCapturedOnce) {
    ButtonScene s;
    auto* fb = s.Build<UIButtonScaleTransition>();
    fb->scaleRectTr = s.face->GetComponent<Gv::UI::RectTransform>();
    s.face->SetLocalScale({2, 2, 2});
    s.f.Start();
    EXPECT_TRUE(Near(fb->scaleDefault, {2, 2, 2}));
    // Changing the scale and initializing again must not move the rest value. Were 5 captured
    // here, the press below would shrink from 5 and the release would return to it.
    s.face->SetLocalScale({5, 5, 5});
    s.button->Initialize();  // a second call binds nothing again
    EXPECT_TRUE(Near(fb->scaleDefault, {2, 2, 2}));

    s.Press();
    s.f.Step(Dt, 6);
    // The press shrinks to 97 % of the rest scale: 2 × 0.97 = 1.94. Six steps of 0.02 s after the
    // press leave time for the animation to finish.
    EXPECT_TRUE(Near(s.face->LocalScale(), {1.94f, 1.94f, 1.94f}));
    s.Release();
    s.f.Step(Dt, 6);
    EXPECT_TRUE(Near(s.face->LocalScale(), {2, 2, 2}));
    EXPECT_EQ(s.clicks, 1);
}

// A component with a handler the UI data may bind to a click.
class Door : public Gv::Component {
    GRAVELIN_COMPONENT(Door)
public:
    // Set by the test after spawning. It is dereferenced without a check, so it must point to a
    // list before the first click.
    std::vector<std::string>* calls = nullptr;
    // Records the object's name, so the list shows both which door was reached and in what order.
    void ClickOpenButtonHandler() { calls->push_back("open " + Object().Name()); }
};

TEST(ButtonCalls, TheDataSaysWhichHandlersAClickCallsAndWhatIsWrongWithTheRest) {
    // Types and handlers are registered before the JSON is spawned, because the data refers to
    // them by name.
    Quillfern::RegisterSdkTypes();
    Gv::TypeRegistry::Register<Door>();
    UIButton::RegisterHandler<&Door::ClickOpenButtonHandler>("ClickOpenButtonHandler");
    Gv::Tests::TestEngine t;
    // Four click entries: 0 and 3 are valid, 1 names a handler that was not registered and 2
    // targets an object without a Door. The bad ones stand between the good ones to show that they
    // are skipped without stopping the rest.
    SceneObject* root = t.SpawnJson(R"({"name": "Hall", "children": [
        {"name": "Front", "components": [{"type": "Door"}]},
        {"name": "Back", "components": [{"type": "Door"}]},
        {"name": "Wall"},
        {"name": "Button", "components": [{"type": "RectTransform"}, {"type": "UIButton", "onClick": [
          {"target": "Back", "component": "Door", "handler": "ClickOpenButtonHandler"},
          {"target": "Front", "component": "Door", "handler": "ClickShutButtonHandler"},
          {"target": "Wall", "component": "Door", "handler": "ClickOpenButtonHandler"},
          {"target": "Front", "component": "Door", "handler": "ClickOpenButtonHandler"}]}]}]})");
    std::vector<std::string> calls;
    for (const char* door : {"Front", "Back"}) root->Find(door)->GetComponent<Door>()->calls = &calls;
    struct Listener {
        std::vector<std::string>* calls;
        void Clicked() { calls->push_back("code"); }
    } listener{&calls};
    auto* button = root->Find("Button")->GetComponent<UIButton>();
    button->onClick.Subscribe<&Listener::Clicked>(&listener);

    Gv::UI::PointerEventData e;
    button->OnPointerClick(e);
    // The listener added in code runs first, then the valid data entries in their written order,
    // Back before Front.
    EXPECT_EQ(calls, (std::vector<std::string>{"code", "open Back", "open Front"}));
    EXPECT_TRUE(
        t.log().Contains(Gv::LogLevel::Error,
                         "UIButton on 'Button': onClick[1] (Door.ClickShutButtonHandler): no such handler"));
    EXPECT_TRUE(t.log().Contains(
        Gv::LogLevel::Error,
        "UIButton on 'Button': onClick[2] (Door.ClickOpenButtonHandler): 'Wall' has no Door"));

    button->SetEnable(false);
    button->OnPointerClick(e);
    // Still the three calls of the first click: a disabled button runs neither the code listener
    // nor the data entries.
    EXPECT_EQ(calls.size(), 3u);
}

TEST(LoopingTweens, SwitchedOffMidLoopTheyRestAndRestartFromTheRestValue) {
    Framework f;
    SceneObject* root = f.Screen("Menu");
    SceneObject* pulse = f.Rect(root, "Pulse");
    // A rest scale other than 1, and a rest position other than zero for the bob, so that a reset
    // to default values would be noticed.
    pulse->SetLocalScale({2, 2, 2});
    auto* scale = pulse->AddComponent<UIScaleTween>();
    SceneObject* spin = f.Rect(root, "Spin");
    spin->AddComponent<UIRotateTween>();
    SceneObject* bob = f.Rect(root, "Bob");
    bob->GetComponent<Gv::UI::RectTransform>()->anchoredPosition = {40, 80};
    bob->AddComponent<UIAnchorPositionTween>();
    f.Start();
    auto* bobRect = bob->GetComponent<Gv::UI::RectTransform>();

    f.Step(0.125f, 2);  // 0.25 s: half a pulse, half a turn, half way to (0, 0)
    // The pulse runs from 2 to 1.1 in 0.5 s with OutQuad, 1 - (1 - t)². Half way that gives 0.75,
    // so the scale is 2 - 0.9 × 0.75 = 1.325.
    EXPECT_NEAR(pulse->LocalScale().x, 2 + (1.1f - 2) * Gv::Evaluate(Gv::Ease::OutQuad, 0.5f), 1e-3f);
    EXPECT_TRUE(Near(spin->LocalRotation() * Vector3::Right(), {-1, 0, 0}));  // half of a full turn
    EXPECT_TRUE(Near(bobRect->anchoredPosition, {20, 40}));
    f.Step(0.125f, 3);  // 0.625 s: the pulse is on its way back (yoyo); the bob restarted
    // 0.125 s into the way back, the pulse stands where it stood at 0.75 of the way out: 2 - 0.9 ×
    // 0.9375 ≈ 1.156. The bob does not turn round: a quarter into its second run it is at three
    // quarters of (40, 80).
    EXPECT_NEAR(pulse->LocalScale().x, 2 + (1.1f - 2) * Gv::Evaluate(Gv::Ease::OutQuad, 0.75f), 1e-3f);
    EXPECT_TRUE(Near(bobRect->anchoredPosition, {30, 60}));

    // Switching off stops the loops mid-way and puts back the rest values at once; no step runs
    // before the checks.
    for (SceneObject* o : {pulse, spin, bob}) o->SetActive(false);
    EXPECT_TRUE(Near(pulse->LocalScale(), {2, 2, 2}));
    EXPECT_TRUE(Near(spin->LocalEulerAngles(), {0, 0, 0}));
    EXPECT_TRUE(Near(bobRect->anchoredPosition, {40, 80}));
    EXPECT_FALSE(scale->TweenInstance().IsActive());
    f.Step(0.125f, 2);
    EXPECT_TRUE(Near(pulse->LocalScale(), {2, 2, 2}));  // nothing runs while off

    for (SceneObject* o : {pulse, spin, bob}) o->SetActive(true);
    f.Step(0.125f, 1);
    // A quarter into a fresh run: 2 - 0.9 × 0.4375 ≈ 1.606. A loop that resumed from where it was
    // switched off would be on its way back instead.
    EXPECT_NEAR(pulse->LocalScale().x, 2 + (1.1f - 2) * Gv::Evaluate(Gv::Ease::OutQuad, 0.25f), 1e-3f);
    EXPECT_TRUE(Near(bobRect->anchoredPosition, {30, 60}));
}

}  // namespace
}  // namespace Quillfern::FrameworkUI::Tests
