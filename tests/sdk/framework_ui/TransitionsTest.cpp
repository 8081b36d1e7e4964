// View transitions: sequence timing with the out-back overshoot, the kill-and-return rules when
// show and hide interrupt each other, and the end states of every transition.
#include "FrameworkFixture.h"
#include "engine/tween/Ease.h"
#include "sdk/framework_ui/UIPanelTransitions.h"
#include "sdk/framework_ui/UIPopupSimpleMoving.h"
#include "sdk/framework_ui/UIPopupSimpleScaling.h"
#include "sdk/framework_ui/UIVerticalTransitions.h"

namespace Quillfern::FrameworkUI::Tests {
namespace {

using QFSDK::FrameworkUI::UIPopupSimpleScaling;

constexpr float Dt = 0.05f;

// A settings pop-up with the scaling transition on an inactive screen, its events recorded.
struct PopupScene {
    Framework f;
    UIPopupView* popup;
    UIPopupSimpleScaling* transition;
    EventLog log;

    PopupScene() {
        SceneObject* root = f.Screen("Settings", false);
        popup = f.Popup(root, "Popup");
        transition = popup->Object().AddComponent<UIPopupSimpleScaling>();
        f.Start();
        log.Follow(popup);
    }
    float Scale() const { return popup->Content()->Object().LocalScale().x; }
    float ContentAlpha() const { return transition->ContentGroup()->alpha; }
    float BackgroundAlpha() const { return transition->BackgroundGroup()->alpha; }
};

TEST(PopupScaling, ShowGrowsWithOvershootFadesInAndReportsOnceAtTheEnd) {
    PopupScene s;
    // The groups were added at initialisation, since the parts had none.
    ASSERT_NE(s.popup->Content()->GetComponent<Gv::UI::CanvasGroup>(), nullptr);
    ASSERT_EQ(s.popup->Background()->GetComponent<Gv::UI::CanvasGroup>(), s.transition->BackgroundGroup());

    s.popup->Show();
    EXPECT_TRUE(s.popup->Object().ActiveInHierarchy());
    EXPECT_FLOAT_EQ(s.Scale(), 0.3f);  // jumped to the hidden look
    EXPECT_FLOAT_EQ(s.ContentAlpha(), 0);
    EXPECT_TRUE(s.transition->IsActiveShowingAnim());

    s.f.Step(Dt, 2);  // 0.1 s
    EXPECT_NEAR(s.ContentAlpha(), 0.5f, 1e-3f);
    s.f.Step(Dt, 2);  // 0.2 s: the content is opaque
    EXPECT_NEAR(s.ContentAlpha(), 1, 1e-4f);
    s.f.Step(Dt, 2);  // 0.3 s: half way along out-back, past the shown scale
    const float eased = Gv::Evaluate(Gv::Ease::OutBack, 0.5f);
    EXPECT_GT(eased, 1.08f);
    EXPECT_NEAR(s.Scale(), 0.3f + 0.7f * eased, 1e-3f);
    EXPECT_NEAR(s.BackgroundAlpha(), 0.6f * Gv::Evaluate(Gv::DefaultEase, 0.5f), 1e-3f);

    s.f.Step(Dt, 5);  // 0.55 s
    EXPECT_EQ(s.log.Count("Popup:endShowing"), 0u);
    s.f.Step(Dt, 2);  // 0.65 s
    EXPECT_EQ(s.log.lines, (std::vector<std::string>{"Popup:startShowing", "Popup:endShowing"}));
    EXPECT_FLOAT_EQ(s.Scale(), 1);
    EXPECT_FLOAT_EQ(s.BackgroundAlpha(), 0.6f);
    EXPECT_FALSE(s.transition->IsActiveShowingAnim());
    s.f.Step(Dt, 10);
    EXPECT_EQ(s.log.Count("Popup:endShowing"), 1u);
}

TEST(PopupScaling, ShowWhileShowingKeepsTheRunningAnimation) {
    PopupScene s;
    s.popup->Show();
    s.f.Step(Dt, 6);  // 0.3 s in
    const float scale = s.Scale();
    s.popup->Show();  // the view raises start-showing again; the transition changes nothing
    EXPECT_FLOAT_EQ(s.Scale(), scale);
    s.f.Step(Dt, 5);  // 0.55 s since the first show
    EXPECT_EQ(s.log.Count("Popup:endShowing"), 0u);
    s.f.Step(Dt, 2);
    EXPECT_EQ(s.log.lines,
              (std::vector<std::string>{"Popup:startShowing", "Popup:startShowing", "Popup:endShowing"}));
}

TEST(PopupScaling, HideWhileShowingKillsTheShowAndHidesFromTheHalfGrownLook) {
    PopupScene s;
    s.popup->Show();
    s.f.Step(Dt, 3);  // 0.15 s
    const float halfGrown = s.Scale();
    s.popup->Hide();
    EXPECT_FALSE(s.transition->IsActiveShowingAnim());
    EXPECT_FLOAT_EQ(s.Scale(), halfGrown);  // no jump: the hide starts where the show stopped
    s.f.Step(Dt, 6);                        // 0.3 s into the hide: the content has not started fading
    EXPECT_GT(s.ContentAlpha(), 0.7f);
    s.f.Step(Dt, 3);  // 0.45 s: fading out
    EXPECT_LT(s.ContentAlpha(), 0.5f);
    s.f.Step(Dt, 2);  // 0.55 s
    EXPECT_TRUE(s.popup->Object().ActiveSelf());
    s.f.Step(Dt, 2);  // 0.65 s
    EXPECT_EQ(s.log.lines,
              (std::vector<std::string>{"Popup:startShowing", "Popup:startHiding", "Popup:endHiding"}));
    EXPECT_FLOAT_EQ(s.ContentAlpha(), 0);
    EXPECT_FLOAT_EQ(s.Scale(), 0.3f);
    EXPECT_FALSE(s.popup->Object().ActiveSelf());
    EXPECT_FALSE(s.popup->BaseCanvas()->Object().ActiveSelf());  // its one-view screen went off
}

TEST(PopupScaling, ShowWhileHidingKillsTheHideAndReplaysFromTheHiddenLook) {
    PopupScene s;
    s.popup->Show();
    s.f.Step(Dt, 14);
    s.popup->Hide();
    s.popup->Hide();  // ignored by the transition; the view still reports start-hiding
    s.f.Step(Dt, 4);
    s.popup->Show();
    EXPECT_FALSE(s.transition->IsActiveHidingAnim());
    EXPECT_FLOAT_EQ(s.Scale(), 0.3f);
    EXPECT_FLOAT_EQ(s.ContentAlpha(), 0);
    EXPECT_FLOAT_EQ(s.BackgroundAlpha(), 0);
    s.f.Step(Dt, 20);
    EXPECT_EQ(s.log.Count("Popup:endHiding"), 0u);  // the killed hide never reported
    EXPECT_EQ(s.log.Count("Popup:startHiding"), 2u);
    EXPECT_EQ(s.log.Count("Popup:endShowing"), 2u);
    EXPECT_TRUE(s.popup->Object().ActiveSelf());

    // Two hides in a row give one end of hiding.
    s.popup->Hide();
    s.popup->Hide();
    s.f.Step(Dt, 20);
    EXPECT_EQ(s.log.Count("Popup:endHiding"), 1u);
}

TEST(PopupScaling, ShortDurationHideStillLastsUntilTheContentHasFaded) {
    PopupScene s;
    s.transition->duration = 0.25f;
    s.popup->Show();
    s.f.Step(Dt, 6);  // 0.3 s: a show takes the longer of 0.2 s and the duration
    EXPECT_EQ(s.log.Count("Popup:endShowing"), 1u);
    s.popup->Hide();
    s.f.Step(Dt, 9);  // 0.45 s
    EXPECT_EQ(s.log.Count("Popup:endHiding"), 0u);
    s.f.Step(Dt, 2);  // 0.55 s
    EXPECT_EQ(s.log.Count("Popup:endHiding"), 1u);
}

TEST(PanelScaling, OpaquePanelShowsWithoutFadeFirstAndFadesInAfterAHide) {
    Framework f;
    SceneObject* root = f.Screen("Menu");
    UIPanelView* panel = f.View(root, "Panel");
    auto* tr = panel->Object().AddComponent<UIPanelSimpleScaling>();
    f.Start();
    Gv::UI::CanvasGroup* group = tr->ContentGroup();
    ASSERT_EQ(group, panel->GetComponent<Gv::UI::CanvasGroup>());

    panel->Show();
    f.Step(Dt, 6);
    EXPECT_FLOAT_EQ(group->alpha, 1);  // already opaque: only the scale moves
    EXPECT_GT(panel->Object().LocalScale().x, 0.3f);
    f.Step(Dt, 8);
    panel->Hide();
    f.Step(Dt, 14);
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_FALSE(panel->Object().ActiveSelf());
    panel->Show();
    EXPECT_FLOAT_EQ(group->alpha, 0);  // the state jump leaves opacity alone
    f.Step(Dt, 6);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-3f);
}

TEST(VerticalMovement, WithoutBackgroundOnlyThePartsMoveAndTheEndIsStillReported) {
    Framework f;
    SceneObject* root = f.Screen("Result");
    UIPanelView* view = f.View(root, "Win");
    SceneObject* top = f.Rect(&view->Object(), "Top");
    SceneObject* bottom = f.Rect(&view->Object(), "Bottom");
    auto* tr = view->Object().AddComponent<UIVerticalMovementInDifferentDirections>();
    tr->movementDuration = 0.4f;
    tr->topContent = top->GetComponent<Gv::UI::RectTransform>();
    tr->bottomContent = bottom->GetComponent<Gv::UI::RectTransform>();
    f.Start();
    EXPECT_FLOAT_EQ(tr->duration, 0.4f);
    EventLog log;
    log.Follow(view);

    view->Show();
    EXPECT_TRUE(Near(tr->topContent->anchoredPosition, {0, 1200}));
    EXPECT_TRUE(Near(tr->bottomContent->anchoredPosition, {0, -1200}));
    f.Step(Dt, 7);
    EXPECT_EQ(log.Count("Win:endShowing"), 0u);
    f.Step(Dt, 2);
    EXPECT_EQ(log.Count("Win:endShowing"), 1u);
    EXPECT_TRUE(Near(tr->topContent->anchoredPosition, {0, 0}));
    EXPECT_TRUE(Near(tr->bottomContent->anchoredPosition, {0, 0}));
}

// Every transition, shown to its end and hidden to its end with the defaults: the animated
// properties land on their shown and hidden values.
struct Look {
    Vector2 pos;
    float scale;
    float alpha;
    float background;
};
struct TransitionCase {
    const char* name;
    bool popup;
    Look shown, hidden;
};

TEST(TransitionEnds, EveryTransitionLandsOnItsShownAndHiddenValues) {
    const TransitionCase cases[] = {
        {"UIPopupSimpleScaling", true, {{0, 0}, 1, 1, 0.6f}, {{0, 0}, 0.3f, 0, 0}},
        {"UIPopupSimpleMoving", true, {{0, 1200}, 1, 1, 0.6f}, {{0, 0}, 1, 0, 0}},
        {"UIPanelSimpleScaling", false, {{0, 0}, 1, 1, -1}, {{0, 0}, 0.3f, 0, -1}},
        {"UIPanelSimpleMoving", false, {{0, 0}, 1, 1, -1}, {{0, 2048}, 1, 1, -1}},
        {"UIVerticalMovementInDifferentDirectionsWithFadingCenter",
         false,
         {{0, 0}, 1, 1, 1},
         {{0, 1200}, 0.3f, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Framework f;
        SceneObject* root = f.Screen("Screen");
        UIBaseView* view = c.popup ? static_cast<UIBaseView*>(f.Popup(root, "View")) : f.View(root, "View");
        SceneObject* o = &view->Object();
        // `part` is what moves, scales and fades; `bg` the dimming background (if any).
        SceneObject* part = c.popup ? o->Find("Content") : o;
        Gv::UI::CanvasGroup* bg = nullptr;
        const std::string name = c.name;
        if (name == "UIPopupSimpleScaling") o->AddComponent<QFSDK::FrameworkUI::UIPopupSimpleScaling>();
        if (name == "UIPopupSimpleMoving") o->AddComponent<UIPopupSimpleMoving>();
        if (name == "UIPanelSimpleScaling") o->AddComponent<UIPanelSimpleScaling>();
        if (name == "UIPanelSimpleMoving") o->AddComponent<UIPanelSimpleMoving>();
        if (name == "UIVerticalMovementInDifferentDirectionsWithFadingCenter") {
            auto* v = o->AddComponent<UIVerticalMovementInDifferentDirectionsWithFadingCenter>();
            part = f.Rect(o, "Center");
            v->centerContent = part->AddComponent<Gv::UI::CanvasGroup>();
            v->topContent = f.Rect(o, "Top")->GetComponent<Gv::UI::RectTransform>();
            v->bottomContent = f.Rect(o, "Bottom")->GetComponent<Gv::UI::RectTransform>();
            bg = o->AddComponent<Gv::UI::CanvasGroup>();
            v->background = bg;
            part = &v->topContent->Object();  // position from the top part
        }
        f.Start();
        if (c.popup) bg = o->Find("Background")->GetComponent<Gv::UI::CanvasGroup>();
        SceneObject* center = o->Find("Center");
        SceneObject* scaled = center ? center : part;
        auto* group = (center ? center : (c.popup ? part : o))->GetComponent<Gv::UI::CanvasGroup>();

        auto expect = [&](const Look& l, const char* when) {
            SCOPED_TRACE(when);
            EXPECT_TRUE(Near(part->GetComponent<Gv::UI::RectTransform>()->anchoredPosition, l.pos));
            EXPECT_NEAR(scaled->LocalScale().x, l.scale, 1e-4f);
            if (group) {
                EXPECT_NEAR(group->alpha, l.alpha, 1e-4f);
            }
            if (bg && l.background >= 0) {
                EXPECT_NEAR(bg->alpha, l.background, 1e-4f);
            }
        };
        EventLog log;
        log.Follow(view);
        view->Show();
        f.Step(Dt, 14);
        expect(c.shown, "shown");
        view->Hide();
        f.Step(Dt, 14);
        expect(c.hidden, "hidden");
        EXPECT_EQ(log.lines, (std::vector<std::string>{"View:startShowing", "View:endShowing",
                                                       "View:startHiding", "View:endHiding"}));
    }
}

}  // namespace
}  // namespace Quillfern::FrameworkUI::Tests
