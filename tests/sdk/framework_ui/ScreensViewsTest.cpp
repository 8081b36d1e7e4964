// Screens and views: the life cycle, the screens' hiding count, deferred creation of inactive
// screens, the initialisation order and the scene-layout lookups.
#include "FrameworkFixture.h"
#include "sdk/SdkTypes.h"
#include "sdk/framework_ui/UILoopingTweens.h"
#include "sdk/framework_ui/UIPopupSimpleScaling.h"
#include "sdk/framework_ui/UIVerticalTransitions.h"
#include "sdk/framework_ui/UIButton.h"
#include "sdk/framework_ui/UIButtonTransition.h"
#include "sdk/framework_ui/UIViewTransition.h"

namespace Quillfern::FrameworkUI::Tests {
namespace {

// Null outside a FrameworkInit test. The recording components use it without a check, so they
// belong in tests written with TEST_F(FrameworkInit, ...).
std::vector<std::string>* journal = nullptr;  // shared by the recording components below

/// A view that writes its own hooks and initialisation into the journal.
class RecordingView : public UIPanelView {
    GRAVELIN_COMPONENT(RecordingView)
public:
    // The line is written before the base call, so it stands ahead of anything that call goes on
    // to write. The recording screen and feedback below keep the same order.
    void Initialize(UIBaseCanvas* c) override {
        journal->push_back("init view " + Object().Name());
        UIPanelView::Initialize(c);
    }

protected:
    // Creation and activation are journalled apart from Initialize, so a view that is initialised
    // but not yet alive leaves its "init view" line and no hook lines.
    void OnCreate() override { journal->push_back(Object().Name() + ":create"); }
    void OnActivate() override { journal->push_back(Object().Name() + ":activate"); }
};

class RecordingScreen : public UIBaseCanvas {
    GRAVELIN_COMPONENT(RecordingScreen)
public:
    void Initialize(UIBaseManager* m) override {
        journal->push_back("init screen " + Object().Name());
        UIBaseCanvas::Initialize(m);
    }
};

class RecordingFeedback : public UIButtonTransition {
    GRAVELIN_COMPONENT(RecordingFeedback)
public:
    void Initialize(UIButton* b) override {
        journal->push_back("init button " + Object().Name());
        UIButtonTransition::Initialize(b);
    }
};

// Points the journal at a vector owned by the fixture. GoogleTest builds a new fixture for each
// test, so the lines start empty, and a Framework local to the test body is destroyed before
// TearDown clears the pointer.
struct FrameworkInit : ::testing::Test {
    std::vector<std::string> lines;
    void SetUp() override { journal = &lines; }
    void TearDown() override { journal = nullptr; }
};

TEST(ScreenLifeCycle, ShowAndHideWithoutTransitionsReportInOrderAndSwitchTheScreen) {
    Framework f;
    SceneObject* root = f.Screen("Menu");
    UIPanelView* a = f.View(root, "A", false);
    UIPanelView* b = f.View(root, "B", false);
    UIPanelView* c = f.View(&b->Object(), "C", false);  // nested views belong to the screen too
    f.Start();
    UIBaseCanvas* screen = f.ScreenOf(root);
    // The number of views decides when the screen goes off, so the nested C must be counted here
    // for the hiding checks below to mean anything.
    ASSERT_EQ(screen->Views().size(), 3u);
    EventLog log;
    for (auto* v : {a, b, c}) log.Follow(v);
    // Start left the screen on. It is switched off here so that the active check after Show proves
    // Show itself switched it on.
    screen->Object().SetActive(false);

    screen->Show();
    // No frame is stepped: without a transition a view starts and ends showing inside the same
    // call, so its two events stand next to each other.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"A:startShowing", "A:endShowing", "B:startShowing",
                                                   "B:endShowing", "C:startShowing", "C:endShowing"}));
    EXPECT_TRUE(screen->Object().ActiveSelf());
    EXPECT_TRUE(c->Object().ActiveInHierarchy());

    // The screen goes off right after the third end-hiding, not before.
    struct Watch {
        UIBaseCanvas* screen;
        std::vector<bool> activeAtEndHiding;
        void EndHiding(Gv::Sender, const Gv::EventArgs&) {
            activeAtEndHiding.push_back(screen->Object().ActiveSelf());
        }
    } watch{screen, {}};
    // The screen began listening during Start, so its handler runs before this one. Hiding counts
    // 1 and 2 of 3 leave it on; by the time C's event arrives here, count 3 has already switched
    // it off, hence true, true, false.
    for (auto* v : {a, b, c}) v->OnEndHidingEvent.Subscribe<&Watch::EndHiding>(&watch);
    log.lines.clear();
    screen->Hide();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"A:startHiding", "A:endHiding", "B:startHiding",
                                                   "B:endHiding", "C:startHiding", "C:endHiding"}));
    EXPECT_EQ(watch.activeAtEndHiding, (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(screen->Object().ActiveSelf());
    // A's own flag is off too; it is not merely hidden through its screen.
    EXPECT_FALSE(a->Object().ActiveSelf());
    // Switching the screen off does not clear the count. It stays at 3 until a view starts
    // showing.
    EXPECT_EQ(screen->CountHidingViews(), 3);
}

TEST(ScreenLifeCycle, HidingCountIsNotCappedAndOnlyAStartOfShowingResetsIt) {
    Framework f;
    SceneObject* root = f.Screen("Shop");
    UIPanelView* a = f.View(root, "A");
    UIPanelView* b = f.View(root, "B");
    f.Start();
    UIBaseCanvas* screen = f.ScreenOf(root);

    a->Hide();
    EXPECT_EQ(screen->CountHidingViews(), 1);
    // One end of hiding against two views is not enough to switch the screen off.
    EXPECT_TRUE(screen->Object().ActiveSelf());
    a->Hide();  // a hidden view counts again: the screen goes off although B was never hidden
    EXPECT_EQ(screen->CountHidingViews(), 2);
    EXPECT_FALSE(screen->Object().ActiveSelf());
    // ActiveSelf reads B's own flag, which stays on even though the screen above it is now off.
    EXPECT_TRUE(b->Object().ActiveSelf());
    b->Hide();
    // The count passes the number of views, 3 against 2, and the screen stays off.
    EXPECT_EQ(screen->CountHidingViews(), 3);
    EXPECT_FALSE(screen->Object().ActiveSelf());

    // One view starting to show is enough: the count drops from 3 straight to 0 and the screen
    // comes back on, with B still hidden.
    a->Show();
    EXPECT_EQ(screen->CountHidingViews(), 0);
    EXPECT_TRUE(screen->Object().ActiveSelf());
}

TEST(ScreenLifeCycle, APopupClosingItselfSwitchesItsOneViewScreenOff) {
    Framework f;
    SceneObject* root = f.Screen("Settings");
    UIPopupView* p = f.Popup(root, "Popup");
    f.Start();
    // Background and Content are plain rectangles, not views, so the screen has one view and this
    // single end of hiding reaches its limit.
    p->Hide();
    EXPECT_FALSE(f.ScreenOf(root)->Object().ActiveSelf());
    EXPECT_FALSE(p->Object().ActiveSelf());
}

TEST_F(FrameworkInit, InactiveScreensAreCreatedWhenAViewFirstShows) {
    Framework f;
    SceneObject* root = f.Screen("Hud", false);
    auto* v = f.View<RecordingView>(root, "Card", false);
    f.Start();
    EXPECT_EQ(lines, (std::vector<std::string>{"init view Card"}));  // initialised, not created

    EventLog log;
    // Writes into the same vector as the view's hooks, so the position of "event" shows whether
    // creation came before or after this listener.
    struct Mark {
        std::vector<std::string>* lines;
        void Start(Gv::Sender, const Gv::EventArgs&) { lines->push_back("event"); }
    } mark{&lines};
    // Subscribed after Start, so this listener stands behind the screen's own handler.
    v->OnStartShowingEvent.Subscribe<&Mark::Start>(&mark);
    v->Show();
    // The view is switched on first; it comes alive when the screen handles the start-showing event,
    // before later listeners hear it.
    EXPECT_EQ(lines, (std::vector<std::string>{"init view Card", "Card:create", "Card:activate", "event"}));
    EXPECT_TRUE(v->Object().ActiveInHierarchy());
}

TEST_F(FrameworkInit, ManagerInitialisesScreensThenTheirViewsThenButtons) {
    Framework f;
    SceneObject* s1 = f.t.Create("First", f.ui);
    s1->AddComponent<Gv::UI::Canvas>();
    // The screens are built by hand because the fixture's Screen() adds a plain UIBaseCanvas,
    // which would leave no journal line.
    s1->AddComponent<RecordingScreen>();
    SceneObject* root1 = f.Rect(s1, "Root");
    f.View<RecordingView>(root1, "V1");
    SceneObject* button = f.Rect(root1, "Play");
    button->AddComponent<RecordingFeedback>();
    auto* ub = button->AddComponent<UIButton>();
    SceneObject* s2 = f.t.Create("Second", f.ui);
    s2->SetActive(false);
    s2->AddComponent<Gv::UI::Canvas>();
    s2->AddComponent<RecordingScreen>();
    f.View<RecordingView>(f.Rect(s2, "Root"), "V2");
    // Close sits beside Root, not under it, and is still initialised: buttons are found outside
    // the Root that views are looked up in.
    SceneObject* hidden = f.Rect(s2, "Close");
    hidden->AddComponent<RecordingFeedback>();
    hidden->AddComponent<UIButton>();

    TestManager* m = f.Start();
    // The manager is created before anything below it, so its pass initialises both buttons (the
    // inactive one too); the active button's own creation later changes nothing.
    EXPECT_EQ(lines, (std::vector<std::string>{"init screen First", "init view V1", "init screen Second",
                                               "init view V2", "init button Play", "init button Close",
                                               "V1:create", "V1:activate"}));
    EXPECT_TRUE(ub->IsInit());
    ASSERT_EQ(m->Screens().size(), 2u);
    EXPECT_EQ(m->Screens()[1].Get(), s2->GetComponent<UIBaseCanvas>());
    EXPECT_EQ(m->GetScreenByName("Second"), s2->GetComponent<UIBaseCanvas>());
    // Names are matched by exact letter case, and a name without a match gives null.
    EXPECT_EQ(m->GetScreenByName("second"), nullptr);
    EXPECT_EQ(m->GetScreenByName("Missing"), nullptr);
    EXPECT_EQ(m->ParticlesManager(), nullptr);
}

TEST(ScreenLayout, PopupTakesTheLaterOfTwoContentChildrenAndViewsKnowTheirScreen) {
    Framework f;
    SceneObject* root = f.Screen("Settings");
    UIPopupView* p = f.Popup(root, "Popup");
    // Created after the pop-up's own "Content", so it is the later sibling of the same name.
    SceneObject* second = f.Rect(&p->Object(), "Content");
    TestManager* m = f.Start();
    EXPECT_EQ(p->Content(), second->GetComponent<Gv::UI::RectTransform>());
    EXPECT_EQ(&p->Background()->Object(), p->Object().Find("Background"));
    EXPECT_EQ(p->BaseCanvas(), f.ScreenOf(root));
    EXPECT_EQ(p->BaseManager(), m);
    EXPECT_EQ(p->RectTr(), p->GetComponent<Gv::UI::RectTransform>());
    EXPECT_EQ(f.ScreenOf(root)->Canvas(), root->Parent()->GetComponent<Gv::UI::Canvas>());
}

TEST(ScreenLayout, ScreenWithoutRootLogsAnErrorAndHasNoViews) {
    Framework f;
    SceneObject* s = f.t.Create("Broken", f.ui);
    s->AddComponent<Gv::UI::Canvas>();
    s->AddComponent<UIBaseCanvas>();
    f.View(f.Rect(s, "root"), "V");  // wrong letter case
    f.Start();
    // There is no fallback to searching the whole screen: V exists below it but is not picked up.
    EXPECT_TRUE(s->GetComponent<UIBaseCanvas>()->Views().empty());
    bool logged = false;
    // Other log entries do not matter. One error entry must name both the screen, in single
    // quotes, and the missing "Root", in double quotes.
    for (const auto& e : f.t.log().Entries())
        logged =
            logged || (e.level == Gv::LogLevel::Error && e.message.find("'Broken'") != std::string::npos &&
                       e.message.find("\"Root\"") != std::string::npos);
    EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace Quillfern::FrameworkUI::Tests

namespace Quillfern::FrameworkUI::Tests {
namespace {

TEST(ScreenLayout, FrameworkTypesLoadFromTemplatesWithTheirSceneData) {
    // The template names its components by type string, so the SDK types are registered before it
    // is spawned.
    Quillfern::RegisterSdkTypes();
    Gv::Tests::TestEngine t;
    // There is no manager in this test, so the checks see loaded data and not the work of the
    // framework's initialisation. Eases and loop types are given as numbers: 0 reads back as
    // Linear for the ease and Restart for the loop.
    SceneObject* o = t.SpawnJson(R"({"name": "Popup", "components": [
        {"type": "RectTransform"}, {"type": "UIPopupView"},
        {"type": "UIPopupSimpleScaling", "duration": 0.4, "hiddenScale": [0.5, 0.5, 0.5], "showPopupEase": 0},
        {"type": "UIVerticalMovementInDifferentDirections", "topContent": "Top", "fadeInDelay": 0.1},
        {"type": "UIScaleTween", "_scaleTo": [1.2, 1.2, 1.2], "_loopType": 0}],
      "children": [{"name": "Top", "components": [{"type": "RectTransform"}]}]})");
    ASSERT_NE(o, nullptr);
    auto* scaling = o->GetComponent<QFSDK::FrameworkUI::UIPopupSimpleScaling>();
    ASSERT_NE(scaling, nullptr);
    EXPECT_FLOAT_EQ(scaling->duration, 0.4f);
    EXPECT_TRUE(Near(scaling->hiddenScale, {0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(scaling->showPopupEase, Gv::Ease::Linear);
    EXPECT_EQ(scaling->hidePopupEase, Gv::Ease::OutBack);  // untouched default
    auto* vertical = o->GetComponent<UIVerticalMovementInDifferentDirections>();
    // The string "Top" becomes a reference to that child's RectTransform, although the child is
    // listed after the component that names it.
    EXPECT_EQ(vertical->topContent.Get(), o->Find("Top")->GetComponent<Gv::UI::RectTransform>());
    EXPECT_FLOAT_EQ(vertical->fadeInDelay, 0.1f);
    EXPECT_EQ(o->GetComponent<UIScaleTween>()->_loopType, Gv::LoopType::Restart);
}

}  // namespace
}  // namespace Quillfern::FrameworkUI::Tests
