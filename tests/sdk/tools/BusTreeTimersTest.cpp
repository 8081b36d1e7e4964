/*
 * Tests three separate tools: the static event bus, the generic tree node and the timers. The bus
 * hands a published event to the handlers registered for its exact class, and the tests record
 * names in a log to pin the order. The tree keeps both child lists and a registry of added nodes,
 * and the two can disagree. Timers are driven by the TimeMachine component, which walks them as
 * the engine's frames advance, and can be saved and restored as records.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "engine/data/RecordJson.h"
#include "sdk/SdkTypes.h"
#include "sdk/tools/EventsBus.h"
#include "sdk/tools/Host.h"
#include "sdk/tools/Timers.h"
#include "sdk/tools/TreeNode.h"
#include "support/TestEngine.h"

namespace {

struct Ping : IEvent {
    int n = 0;
};
struct Pong : IEvent {};
struct LoudPing : Ping {};

// Writes its name to the shared log and then runs the optional extra action. H() makes a new
// handler on each call, yet it can be used to remove an earlier one, so handlers are matched by
// object and method. The handler points at this listener, which must stay alive as long as events
// can reach it.
struct Listener {
    std::vector<std::string>* log;
    std::string name;
    std::function<void(Listener&, const IEvent&)> extra;
    void On(const IEvent& e) {
        log->push_back(name);
        if (extra) extra(*this, e);
    }
    EventsBus::Handler H() { return EventsBus::Handler::Of<&Listener::On>(this); }
};

class Bus : public ::testing::Test {
protected:
    // The bus is shared by the whole process and its handlers point at locals of a test, so it is
    // emptied before and after each one.
    void SetUp() override { EventsBus::Clear(); }
    void TearDown() override { EventsBus::Clear(); }
    std::vector<std::string> log;
};

TEST_F(Bus, PublicationFromAHandlerIsDeliveredAfterTheCurrentEvent) {
    Listener a{&log, "a"}, b{&log, "b"}, p{&log, "pong"};
    // Pong is published while b is still waiting for Ping. It is queued and not delivered on the
    // spot, which gives a, b, pong instead of a, pong, b.
    a.extra = [](Listener&, const IEvent&) { EventsBus::Publish(std::make_shared<Pong>()); };
    EventsBus::AddEventListener<Ping>(a.H());
    EventsBus::AddEventListener<Ping>(b.H());
    EventsBus::AddEventListener<Pong>(p.H());
    EventsBus::Publish(std::make_shared<Ping>());
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "pong"}));
}

TEST_F(Bus, RemovalFromAHandlerTakesEffectAfterTheCurrentEventAndAddedHandlersRunAtOnce) {
    Listener self{&log, "self"}, late{&log, "late"};
    // First Ping: self asks for its own removal and adds late, which is then called in the same
    // pass. Second Ping: only late is left. The log is therefore self, late, late. A filled
    // late.extra marks that late has been added, so it cannot be added twice.
    self.extra = [&late](Listener& me, const IEvent&) {
        EventsBus::RemoveEventListener(me.H());
        if (!late.extra) {
            late.extra = [](Listener&, const IEvent&) {};
            EventsBus::AddEventListener<Ping>(late.H());
        }
    };
    EventsBus::AddEventListener<Ping>(self.H());
    EventsBus::Publish(std::make_shared<Ping>());
    EventsBus::Publish(std::make_shared<Ping>());
    EXPECT_EQ(log, (std::vector<std::string>{"self", "late", "late"}));
}

TEST_F(Bus, DuplicatesTypesDerivedClassesAndFailingHandlers) {
    Listener a{&log, "a"}, bad{&log, "bad"};
    bad.extra = [](Listener&, const IEvent&) { throw std::runtime_error("boom"); };
    EventsBus::AddEventListener<Ping>(bad.H());
    EventsBus::AddEventListener<Ping>(a.H());
    EventsBus::AddEventListener<Ping>(a.H());
    EventsBus::AddEventListener<Pong>(a.H());
    EventsBus::Publish(std::make_shared<LoudPing>());  // exact class only: nobody
    EXPECT_TRUE(log.empty());
    EventsBus::Publish(std::make_shared<Ping>());
    // The exception from the first handler neither stops the later handlers nor reaches the caller
    // of Publish. A handler registered twice is called twice.
    EXPECT_EQ(log, (std::vector<std::string>{"bad", "a", "a"}));
    log.clear();
    EventsBus::RemoveEventListener(a.H());  // one of the two Ping entries, and the Pong one
    EventsBus::Publish(std::make_shared<Ping>());
    EventsBus::Publish(std::make_shared<Pong>());
    // One Ping entry of a is left and its Pong entry is gone, so the second event adds nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"bad", "a"}));
}

TEST(Tree, RegistryOrderDiffersFromEnumerationOrder) {
    TreeNode<std::string> r("R");
    EXPECT_EQ(r.Count(), 1);
    EXPECT_TRUE(r.IsRoot() && r.IsLeaf());
    auto* a = r.AddChild("A");
    auto* b = r.AddChild("B");
    auto* a1 = a->AddChild("A1");
    std::vector<std::string> order;
    for (auto* n : r) order.push_back(n->Data);
    // Enumeration goes depth first through the child lists, so A1 comes before B.
    EXPECT_EQ(order, (std::vector<std::string>{"R", "A", "A1", "B"}));
    std::vector<std::string> searched;
    // Returning false for each node makes the search visit them all. It follows the order in which
    // nodes were added, and A1 was added after B.
    r.FindTreeNode([&](TreeNode<std::string>* n) {
        searched.push_back(n->Data);
        return false;
    });
    EXPECT_EQ(searched, (std::vector<std::string>{"R", "A", "B", "A1"}));
    EXPECT_EQ(r.Count(), 4);
    // Count takes in the node itself and its descendants: A and A1.
    EXPECT_EQ(a->Count(), 2);
    EXPECT_EQ(a1->Level(), 2);
    // A search from a covers only its own branch, so neither its sibling nor its parent is found.
    // ContainsInTree below looks at the whole tree from whichever node it is called on.
    EXPECT_EQ(a->FindTreeNode([](auto* n) { return n->Data == "B" || n->Data == "R"; }), nullptr);
    EXPECT_TRUE(a1->ContainsInTree("B"));
    EXPECT_FALSE(b->ContainsInTree("Z"));
    TreeNode<std::optional<int>> empty(std::nullopt);
    EXPECT_EQ(empty.ToString(), "[data null]");
    EXPECT_EQ(a1->ToString(), "A1");
}

static_assert(!std::is_copy_constructible_v<TreeNode<int>> && !std::is_copy_assignable_v<TreeNode<int>>,
              "a copied node would carry a registry of another tree");

TEST(Tree, EnumerationWalksAsItIsRead) {
    TreeNode<std::string> r("R");
    auto* a = r.AddChild("A");
    auto* b = r.AddChild("B");
    a->AddChild("A1");
    auto walk = r.GetEnumerator();
    auto it = walk.begin();
    // A braced list is evaluated from left to right, so R is read before the iterator moves on to
    // A.
    std::vector<std::string> order{(*it)->Data, (*++it)->Data};  // R, A
    b->AddChild("B1");                                           // not reached yet: met on the way
    for (++it; it != walk.end(); ++it) order.push_back((*it)->Data);
    EXPECT_EQ(order, (std::vector<std::string>{"R", "A", "A1", "B", "B1"}));
}

TEST(Tree, SearchesAfterPlainAssignmentsMissNodesButNeverTouchFreedOnes) {
    TreeNode<std::string> r("R");
    auto* a = r.AddChild("A");
    a->AddChild(std::string(32, '1'));
    r.AddChild("B");
    // A second owner for A1, which keeps it alive when its parent is freed.
    std::shared_ptr<TreeNode<std::string>> kept = a->Children.front();

    r.Children.clear();  // frees A and B; A1 lives on in `kept`
    auto is = [](std::string s) { return [s](TreeNode<std::string>* n) { return n->Data == s; }; };
    EXPECT_EQ(r.FindTreeNode(is("B")), nullptr);
    // The registry of r still knows A1 although no child list leads to it, and nodes that were
    // freed have dropped out. Count agrees: R and A1 make 2.
    EXPECT_EQ(r.FindTreeNode(is(std::string(32, '1'))), kept.get());
    EXPECT_EQ(r.Count(), 2);
    EXPECT_TRUE(kept->IsRoot());  // its parent is gone
    EXPECT_EQ(kept->Level(), 0);
    EXPECT_FALSE(kept->ContainsInTree("R"));

    // Children given by assignment are walked but were never registered.
    r.Children.push_back(std::make_shared<TreeNode<std::string>>("X"));
    // Assigning to Children does not set the parent, and Level works by following it upwards.
    r.Children.back()->Parent = &r;
    EXPECT_EQ(r.Children.back()->Level(), 1);
    EXPECT_TRUE(r.ContainsInTree("X"));
    // ContainsInTree walks the child lists and so meets X, while FindTreeNode asks the registry,
    // where only AddChild enters nodes.
    EXPECT_EQ(r.FindTreeNode(is("X")), nullptr);
}

using namespace Quillfern::Tools;

// One counter serves all four events, so the sums in the tests have to account for each start,
// tick, completion and kill. The due time is passed in and compared with the clock, which the
// fixture holds at 1000.
class CountingTimer : public Timer {
public:
    CountingTimer(TimerType t, TickInterval i, double at) : Timer(t, i), at(at) {
        OnTick.Subscribe<&CountingTimer::Count>(this);
        OnCompleted.Subscribe<&CountingTimer::Count>(this);
        OnStart.Subscribe<&CountingTimer::Count>(this);
        OnKill.Subscribe<&CountingTimer::Count>(this);
    }
    double ActionTime() const override { return at; }
    std::string FormatedTime() const override { return "t"; }
    void Pause(bool p) { isPause = p; }
    void Count(Gv::Sender s, const Gv::EventArgs&) { ++events; }
    double at;
    int events = 0;
    int Ticks() const { return ticks; }
    void Tick() override {
        ++ticks;
        Timer::Tick();
    }
    int ticks = 0;
};

class Timers : public ::testing::Test {
protected:
    Timers() {
        Quillfern::RegisterSdkTypes();
        Host::Bind(&t.engine());
        t.engine().GetClock().SetFixed(1000);
    }
    // Runs before the member t is destroyed, so Host does not keep a pointer to a dead engine.
    ~Timers() override { Host::Bind(nullptr); }
    Gv::Tests::TestEngine t;
};

TEST_F(Timers, TickersTickCompleteOnceAndSkipPausedTimers) {
    TimeMachine* tm = TimeMachine::Instance();
    ASSERT_TRUE(tm);
    EXPECT_EQ(tm->Object().Name(), "[Quillfern.Tools.TimeMachine]");
    EXPECT_TRUE(tm->Object().SurvivesSceneLoads());
    EXPECT_EQ(TimeMachine::Instance(), tm);

    // 999 is already past at clock time 1000, so this timer is due from the start. The paused one
    // is equally due and differs only in being paused.
    auto past = std::make_shared<CountingTimer>(TimerType::Finite, TickInterval::Sec, 999);
    auto paused = std::make_shared<CountingTimer>(TimerType::Finite, TickInterval::Sec, 999);
    auto minute = std::make_shared<CountingTimer>(TimerType::Infinite, TickInterval::Min, 0);
    paused->Pause(true);
    tm->AddTimer(past);
    tm->AddTimer(past);  // once only
    tm->AddTimer(paused);
    tm->AddTimer(minute);
    EXPECT_EQ(past->events, 1);  // one OnStart
    t.RunFor(3.05f, 0.1f);       // walks at 1, 2 and 3 s
    EXPECT_EQ(past->Ticks(), 3);
    EXPECT_TRUE(past->IsCompleted());
    EXPECT_EQ(past->events, 1 + 3 + 1);  // start, ticks, one completion
    EXPECT_EQ(paused->Ticks(), 0);
    EXPECT_FALSE(paused->IsCompleted());
    EXPECT_EQ(minute->Ticks(), 0);
    t.RunFor(60, 0.5f);
    // 63.05 s have passed in all, so the minute timers have been walked once.
    EXPECT_EQ(minute->Ticks(), 1);
    // An infinite timer does not complete by its due time, even one of 0; it takes a call to
    // Complete, and a second call raises nothing.
    EXPECT_FALSE(minute->IsCompleted());
    minute->Complete();
    minute->Complete();
    EXPECT_EQ(minute->events, 1 + 1 + 1);

    auto stranger = std::make_shared<CountingTimer>(TimerType::Infinite, TickInterval::Sec, 0);
    tm->RemoveTimer(stranger);  // not registered: OnKill still raised
    EXPECT_EQ(stranger->events, 1);
    EXPECT_FALSE(tm->Contains(stranger));
}

TEST_F(Timers, NoInstanceAfterTheSingletonWasDestroyed) {
    TimeMachine* tm = TimeMachine::Instance();
    ASSERT_TRUE(tm);
    t.engine().DestroyImmediate(&tm->Object());
    // Counted after the destruction: Instance has to return null without quietly creating a new
    // object in either scene.
    size_t objects = t.engine().PersistentScene().ObjectCount() + t.scene().ObjectCount();
    EXPECT_EQ(TimeMachine::Instance(), nullptr);
    EXPECT_EQ(t.engine().PersistentScene().ObjectCount() + t.scene().ObjectCount(), objects);
}

// A concrete timer kept as a record: its own field after the timer's.
class Countdown : public Timer {
    GRAVELIN_RECORD(Countdown)
public:
    Countdown() : Timer(TimerType::Finite, TickInterval::Sec, 30) {}
    // The creation time is in milliseconds and the lifetime in seconds: 1,000,000 / 1000 + 30 =
    // 1030.
    double ActionTime() const override { return timeOfCreation / 1000 + lifetime; }
    std::string FormatedTime() const override { return label; }
    void Pause() { isPause = true; }
    std::string label;
    static void Reflect(Gv::TypeBuilder<Countdown>& t) {
        // Adds the fields of the base timer; without it only the label would be kept.
        ReflectTimer(t);
        t.Field("label", &Countdown::label);
    }
};

TEST_F(Timers, TimersAreKeptAndRestoredThroughTheRecordSerialiser) {
    Countdown before;  // made at 1000 s: due at 1030 s
    before.label = "bread";
    before.Complete();
    const std::string kept = Gv::ToJson(before);

    // A timer made now would be due at 5030, so the 1030 expected below can only come from the
    // record.
    t.engine().GetClock().SetFixed(5000);
    auto after = std::make_shared<Countdown>();
    std::string error;
    ASSERT_TRUE(Gv::FromJson(kept, *after, &error)) << error;
    EXPECT_EQ(after->Type(), TimerType::Finite);
    EXPECT_EQ(after->Interval(), TickInterval::Sec);
    EXPECT_EQ(after->Lifetime(), 30);
    EXPECT_EQ(after->ActionTime(), 1030);  // the creation time came back, not the restore time
    EXPECT_EQ(after->FormatedTime(), "bread");
    EXPECT_TRUE(after->IsCompleted());
    EXPECT_FALSE(after->IsPause());
    EXPECT_EQ(Gv::ToJson(*after), kept);

    struct Completions {
        int n = 0;
        void On(Gv::Sender, const Gv::EventArgs&) { ++n; }
    } completions;
    after->OnCompleted.Subscribe<&Completions::On>(&completions);
    TimeMachine::Instance()->AddTimer(after);
    // Long enough for two walks over a timer that is well past due. The restored completed flag is
    // what keeps the event from being raised again.
    t.RunFor(2.05f, 0.1f);
    EXPECT_EQ(completions.n, 0);  // completed before it was kept: not again

    Countdown paused;
    paused.Pause();
    // Restores over a timer that is already registered and in use, replacing its state.
    ASSERT_TRUE(Gv::FromJson(Gv::ToJson(paused), *after, &error)) << error;
    EXPECT_TRUE(after->IsPause());
    // A value that names no timer type makes the read fail, and the error has to name the field.
    EXPECT_FALSE(Gv::FromJson(R"({"type":"soon"})", *after, &error));
    EXPECT_NE(error.find("type"), std::string::npos) << error;
}

}  // namespace
