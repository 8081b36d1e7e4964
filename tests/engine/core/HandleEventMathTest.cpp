/*
 * Checks the building blocks the rest of the engine leans on: handles that notice a dead target,
 * events that tolerate changes while they are raised, rotation and hierarchy maths, move
 * notifications, colours, random numbers and dates. The tests that need scene objects create their
 * own engines, while the others work on plain values. Small recorders append to a list owned by
 * the test, so both the calls and their order can be compared in one go.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "support/TestEngine.h"

namespace Gv::Tests {
namespace {

TEST(Handles, ExpireWithTheirTargetAndStayExpiredWhenTheSlotIsReused) {
    TestEngine t;
    SceneObject* a = t.Create("A");
    Handle<SceneObject> h = a;
    t.engine().DestroyImmediate(a);
    EXPECT_FALSE(h);
    SceneObject* b = t.Create("B");  // likely reuses the freed slot
    // If B took the slot, an index alone would now lead to B, so the handle must also compare the
    // generation.
    EXPECT_FALSE(h);
    EXPECT_EQ(h.Get(), nullptr);
    EXPECT_EQ(Handle<SceneObject>(b).Get(), b);
    EXPECT_FALSE(Handle<SceneObject>());
}

// A follower of one object that notes each time it is told the object moved.
struct MoveRecorder : PoseFollower {
    SceneObject& object;
    // Several recorders may share one list, which makes the order in which followers are told
    // visible.
    std::vector<SceneObject*>& told;
    // Registers itself on construction. The recorders are declared after the engine, so they are
    // destroyed before it.
    MoveRecorder(SceneObject& o, std::vector<SceneObject*>& t) : object(o), told(t) { o.AddFollower(*this); }
    void OnObjectMoved() override { told.push_back(&object); }
};

TEST(Handles, TwoEnginesShareNeitherObjectsNorMovedLists) {
    TestEngine one, two;
    SceneObject* a = one.Create("A");
    SceneObject* b = two.Create("B");
    // Both tables are fresh, so both objects sit in the same slot with the same generation.
    ASSERT_EQ(a->Id().index, b->Id().index);
    ASSERT_EQ(a->Id().generation, b->Id().generation);
    EXPECT_EQ(one.engine().Handles().Resolve(a->Id()), a);
    // Index and generation are equal in both engines, so the id must also carry something that
    // tells the engines apart; otherwise this would return `b`.
    EXPECT_EQ(two.engine().Handles().Resolve(a->Id()), nullptr);
    EXPECT_EQ(one.engine().Handles().Resolve(b->Id()), nullptr);
    EXPECT_EQ(Handle<SceneObject>(a).Get(), a);
    EXPECT_EQ(Handle<SceneObject>(b).Get(), b);

    // Moving or re-parenting a followed object tells its followers in its own engine only.
    std::vector<SceneObject*> told;
    MoveRecorder followA(*a, told), followB(*b, told);
    SceneObject* child = one.Create("Child");
    MoveRecorder followChild(*child, told);
    // Moves are only noted here; followers hear of them when their engine calls
    // `TellMovedFollowers`.
    a->SetLocalPosition({1, 2, 3});
    child->SetParent(a);
    // Asking the other engine must neither deliver these moves nor use them up: the first engine
    // still reports both below.
    two.engine().TellMovedFollowers();
    EXPECT_TRUE(told.empty());
    one.engine().TellMovedFollowers();
    EXPECT_EQ(told, (std::vector<SceneObject*>{a, child}));
    told.clear();
    b->SetRotation(Quaternion::Euler({0, 90, 0}));
    one.engine().TellMovedFollowers();
    EXPECT_TRUE(told.empty());
    two.engine().TellMovedFollowers();
    EXPECT_EQ(told, (std::vector<SceneObject*>{b}));

    // A handle that outlives its engine reads as empty, even once a new engine fills the same slots.
    Handle<SceneObject> left;
    {
        TestEngine gone;
        left = gone.Create("C");
        ASSERT_TRUE(left);
    }
    // Its first object lands in the slot that C had, with the same generation, so those two
    // numbers alone would bring the handle back to life.
    TestEngine next;
    next.Create("D");
    EXPECT_FALSE(left);
}

struct Listener {
    // Handlers write to a list outside the listener, so listeners sharing it show the order of
    // calls.
    std::vector<std::string>* out;
    std::string name;
    void On(int v) { out->push_back(name + std::to_string(v)); }
    // Adds "+sender" only if the sender tests true, so a lost sender shows up in the recorded
    // text.
    void OnSender(Sender s, const EventArgs&) { out->push_back(name + (s ? "+sender" : "")); }
};

TEST(Events, HandlersRunInSubscriptionOrderAndRemovalFindsTheSamePair) {
    std::vector<std::string> out;
    Listener a{&out, "a"}, b{&out, "b"};
    Event<int> e;
    e.Subscribe<&Listener::On>(&a);
    e.Subscribe<&Listener::On>(&b);
    e.Subscribe<&Listener::On>(&a);
    e.Invoke(1);
    EXPECT_EQ(out, (std::vector<std::string>{"a1", "b1", "a1"}));
    out.clear();
    e.Unsubscribe<&Listener::On>(&a);  // the last subscription of that pair
    e.Unsubscribe<&Listener::On>(&b);
    e.Unsubscribe<&Listener::On>(&b);  // not there any more: nothing happens
    e.Invoke(2);
    // Of the three subscriptions a, b, a there is one a left, since each removal takes away a
    // single entry.
    EXPECT_EQ(out, (std::vector<std::string>{"a2"}));
    EXPECT_EQ(e.Count(), 1u);
}

struct SelfRemover {
    Event<int>* e;
    std::vector<std::string>* out;
    Listener* other;
    // Changes the event's list while that list is being walked: it removes itself and `other`,
    // then adds `other` anew. The removed entry must not be called in this raise, and neither must
    // the new one.
    void On(int v) {
        out->push_back("r");
        e->Unsubscribe<&SelfRemover::On>(this);
        e->Unsubscribe<&Listener::On>(other);
        e->Subscribe<&Listener::On>(other);  // added while raising: not called this time
    }
};

TEST(Events, ChangesWhileRaisingTakeEffectForTheNextRaise) {
    std::vector<std::string> out;
    Event<int> e;
    Listener l{&out, "l"};
    SelfRemover r{&e, &out, &l};
    e.Subscribe<&SelfRemover::On>(&r);
    e.Subscribe<&Listener::On>(&l);
    e.Invoke(1);
    EXPECT_EQ(out, (std::vector<std::string>{"r"}));
    // Only the listener's second subscription is left, so it is called once and the remover not at
    // all.
    e.Invoke(2);
    EXPECT_EQ(out, (std::vector<std::string>{"r", "l2"}));
}

TEST(Events, SenderAndArgumentsShape) {
    std::vector<std::string> out;
    Listener l{&out, "l"};
    EventHandler<EventArgs> e;
    e.Subscribe<&Listener::OnSender>(&l);
    int sender = 0;
    e.Invoke(&sender, EventArgs{});
    EXPECT_EQ(out, (std::vector<std::string>{"l+sender"}));
}

class Counter : public Component {
    GRAVELIN_COMPONENT(Counter)
public:
    // Points to a counter in the test, which can still be read after the component is destroyed.
    int* calls = nullptr;
    void On(int) { ++*calls; }
};

TEST(Events, AnEngineObjectDestroyedWithoutUnsubscribingIsSkippedAndDropped) {
    TestEngine t;
    int calls = 0;
    Event<int> e;
    auto* gone = t.Create("Gone")->AddComponent<Counter>();
    auto* kept = t.Create("Kept")->AddComponent<Counter>();
    gone->calls = kept->calls = &calls;
    e.Subscribe<&Counter::On>(gone);
    e.Subscribe<&Counter::On>(kept);
    // Destroying the object destroys its component too, with no call to `Unsubscribe`; the event
    // has to find out by itself.
    t.engine().DestroyImmediate(&gone->Object());
    EXPECT_EQ(e.Count(), 1u);
    e.Invoke(1);  // a call into the freed component would be a use after free
    EXPECT_EQ(calls, 1);

    // A new subscriber, even one at the freed address, is its own entry.
    auto* next = t.Create("Next")->AddComponent<Counter>();
    next->calls = &calls;
    e.Subscribe<&Counter::On>(next);
    // Calls `kept` and `next`, so the count goes from 1 to 3; 4 would mean the dead entry had come
    // back to life with the new component.
    e.Invoke(2);
    EXPECT_EQ(calls, 3);
    e.Unsubscribe<&Counter::On>(next);
    EXPECT_EQ(e.Count(), 1u);
}

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Math, AxisAndAngleConventions) {
    // A positive angle about Y turns forward to the right; about X tilts it down.
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), Vector3::Right());
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::Forward(), Vector3::Down());
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::Right(), Vector3::Up());
    // Applied Z, then X, then Y.
    Quaternion q = Quaternion::Euler(30, 40, 50);
    // The rightmost factor acts first, so this product turns about Z, then X, then Y.
    Quaternion zxy = Quaternion::AngleAxis(40, Vector3::Up()) * Quaternion::AngleAxis(30, Vector3::Right()) *
                     Quaternion::AngleAxis(50, Vector3::Forward());
    ExpectNear(q * Vector3{1, 2, 3}, zxy * Vector3{1, 2, 3});
    ExpectNear(q.EulerAngles(), {30, 40, 50});
    // Angles are read back between 0 and 360, so -10 comes out as 350 and -20 as 340.
    ExpectNear(Quaternion::Euler(-10, -20, 0).EulerAngles(), {350, 340, 0});
}

TEST(Math, LookAndFromToRotations) {
    Vector3 dir = Vector3{1, -1, 2}.Normalized();
    ExpectNear(Quaternion::LookRotation(dir) * Vector3::Forward(), dir);
    Vector3 up = Quaternion::LookRotation(dir) * Vector3::Up();
    // Many rotations send forward to `dir`. These two checks pin down the roll: up stays
    // perpendicular to `dir` and leans to the world's up.
    EXPECT_GT(up.y, 0);
    EXPECT_NEAR(Vector3::Dot(up, dir), 0, 1e-5f);
    ExpectNear(Quaternion::FromToRotation(Vector3::Up(), dir) * Vector3::Up(), dir);
    // For opposite vectors the cross product is zero and gives no axis, so the function has to
    // choose one. Any half turn that ends up pointing down passes.
    ExpectNear(Quaternion::FromToRotation(Vector3::Up(), Vector3::Down()) * Vector3::Up(), Vector3::Down());
    ExpectNear(Quaternion::Inverse(Quaternion::Euler(10, 20, 30)) * (Quaternion::Euler(10, 20, 30) * dir),
               dir);
}

TEST(Math, TransformsComposeDownTheHierarchy) {
    TestEngine t;
    SceneObject* parent = t.Create("P");
    parent->SetLocalPosition({1, 0, 0});
    parent->SetLocalRotation(Quaternion::Euler(0, 90, 0));
    parent->SetLocalScale({2, 2, 2});
    SceneObject* child = t.Create("C", parent);
    child->SetLocalPosition({0, 0, 1});
    // The child's offset is scaled to (0, 0, 2), turned to (2, 0, 0) and moved by the parent's (1,
    // 0, 0), which gives (3, 0, 0).
    ExpectNear(child->Position(), {3, 0, 0});
    ExpectNear(child->Forward(), Vector3::Right());
    child->SetPosition({1, 4, 0});
    // The way back: (1, 4, 0) less the parent's position is (0, 4, 0), the turn about Y leaves it
    // alone, and dividing by the scale of 2 gives (0, 2, 0).
    ExpectNear(child->LocalPosition(), {0, 2, 0});
    ExpectNear(parent->InverseTransformPoint(child->Position()), child->LocalPosition());
    child->SetParent(nullptr);  // world pose kept
    ExpectNear(child->Position(), {1, 4, 0});
}

TEST(Math, WorldPosesFollowEveryChangeAboveThemAfterBeingRead) {
    // World poses are kept between reads: each change of an object or an ancestor must reach the
    // descendants already read, however deep.
    TestEngine t;
    SceneObject* root = t.Create("Root");
    SceneObject* mid = t.Create("Mid", root);
    SceneObject* leaf = t.Create("Leaf", mid);
    mid->SetLocalPosition({0, 1, 0});
    leaf->SetLocalPosition({0, 0, 1});
    // This read matters: it makes the leaf keep a world pose that the changes below have to
    // invalidate.
    ExpectNear(leaf->Position(), {0, 1, 1});

    root->SetLocalPosition({5, 0, 0});
    ExpectNear(leaf->Position(), {5, 1, 1});
    root->SetRotation(Quaternion::Euler(0, 90, 0));
    // The leaf's offset from the root, (0, 1, 1), turns into (1, 1, 0); adding the root's x of 5
    // gives (6, 1, 0).
    ExpectNear(leaf->Position(), {6, 1, 0});
    ExpectNear(leaf->Forward(), Vector3::Right());
    mid->SetLocalScale({2, 2, 2});
    ExpectNear(leaf->Position(), {7, 1, 0});
    ExpectNear(leaf->LossyScale(), {2, 2, 2});
    // The scale of 2 applies once more to the point itself, which lands 2 further along the leaf's
    // forward: x 7 becomes 9.
    ExpectNear(leaf->LocalToWorldMatrix().MultiplyPoint({0, 0, 1}), {9, 1, 0});

    // A new parent and a moved sibling chain above it.
    SceneObject* other = t.Create("Other");
    other->SetPosition({0, 10, 0});
    ExpectNear(other->Position(), {0, 10, 0});
    // Passing false keeps the local pose, so the leaf jumps: mid lands at (0, 11, 0) and the leaf
    // 2 ahead of it, no longer turned by the old root.
    mid->SetParent(other, false);
    ExpectNear(leaf->Position(), {0, 11, 2});
    other->SetPosition({0, 20, 0});
    ExpectNear(leaf->Position(), {0, 21, 2});
    ExpectNear(root->Position(), {5, 0, 0});
}

TEST(Math, FollowersAreToldOnceOfEachMoveAboveThemAndNeverAfterTheObjectGoes) {
    TestEngine t;
    SceneObject* root = t.Create("Root");
    SceneObject* mid = t.Create("Mid", root);
    SceneObject* leaf = t.Create("Leaf", mid);
    SceneObject* loose = t.Create("Loose");
    std::vector<SceneObject*> told;
    MoveRecorder followMid(*mid, told), followLeaf(*leaf, told), followLoose(*loose, told);
    // Empties the list, delivers what is pending and returns a copy, so each check sees just the
    // moves since the last one.
    auto tell = [&] {
        told.clear();
        t.engine().TellMovedFollowers();
        return told;
    };
    using List = std::vector<SceneObject*>;

    // Root has no follower and is not reported itself, but its moves count for the two followed
    // objects below it.
    root->SetPosition({1, 0, 0});
    root->SetPosition({2, 0, 0});
    mid->SetLocalRotation(Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(tell(), (List{mid, leaf})) << "each once, however often it moved";
    EXPECT_EQ(tell(), List{}) << "nothing moved since";

    // No one reads a pose here: moves above a told object still reach it.
    leaf->SetLocalPosition({0, 0, 1});
    // Moving the leaf does not concern its parent, so mid is not told.
    EXPECT_EQ(tell(), List{leaf});
    root->SetPosition({3, 0, 0});
    EXPECT_EQ(tell(), (List{mid, leaf}));
    // A change of scale above an object counts as a move, like a change of position.
    root->SetLocalScale({2, 2, 2});
    EXPECT_EQ(tell(), (List{mid, leaf}));

    leaf->SetLayer(5);
    leaf->SetLayer(5);
    loose->SetPosition({0, 1, 0});
    EXPECT_EQ(tell(), (List{leaf, loose})) << "a layer change counts; setting the same layer does not";

    loose->RemoveFollower(followLoose);
    loose->SetPosition({0, 2, 0});
    // The move is pending when mid is destroyed, and the leaf goes with it as its child. Delivery
    // has to skip both, as their pointers no longer lead anywhere.
    mid->SetPosition({0, 0, 5});
    t.engine().DestroyImmediate(mid);
    EXPECT_EQ(tell(), List{}) << "a destroyed object and one no longer followed are not told";
}

TEST(Math, ColoursConvertBetweenForms) {
    float h, s, v;
    Color::RGBToHSV(Color(1, 0.5f, 0), h, s, v);
    // Hue is a fraction of the full circle, so orange, at 30 degrees, is about 0.083.
    EXPECT_NEAR(h, 30.0f / 360.0f, 1e-5f);
    EXPECT_FLOAT_EQ(s, 1);
    EXPECT_FLOAT_EQ(v, 1);
    Color back = Color::HSVToRGB(h, s, v);
    EXPECT_NEAR(back.g, 0.5f, 1e-5f);
    // Half of 255 is 127.5, which rounds up to 128.
    EXPECT_EQ(Color32(Color(1, 0.5f, 0, 1)), Color32(255, 128, 0, 255));
    EXPECT_EQ(Color32::Lerp({0, 0, 0, 0}, {200, 100, 50, 250}, 0.5f), Color32(100, 50, 25, 125));
}

TEST(RandomNumbers, StayInRangeAndRepeatForASeed) {
    Random a(42), b(42);
    for (int i = 0; i < 1000; ++i) {
        // The upper bound of an integer range is excluded, so 4 must not occur; for floats the
        // check below allows the bound itself.
        int x = a.Range(-3, 4);
        EXPECT_GE(x, -3);
        EXPECT_LT(x, 4);
        EXPECT_EQ(x, b.Range(-3, 4));
        float f = a.Range(-0.5f, 0.5f);
        EXPECT_GE(f, -0.5f);
        EXPECT_LE(f, 0.5f);
        // Keeps `b` in step with `a`: without this draw the comparison in the next round would be
        // between different places in the sequence.
        b.Range(-0.5f, 0.5f);
    }
    // An empty range returns its lower bound.
    EXPECT_EQ(a.Range(5, 5), 5);
}

// Runs seeded by (seed, attempt): no pair of a grid of neighbours starts the same sequence, as
// seed N's second attempt would replay seed N+1's first if the two were added.
TEST(RandomNumbers, SeedAndStreamPairsStartSequencesOfTheirOwn) {
    std::set<std::pair<uint32_t, uint32_t>> starts;
    for (uint64_t seed = 0; seed < 40; ++seed)
        for (uint64_t attempt = 0; attempt < 10; ++attempt) {
            Random r;
            r.Seed(seed, attempt);
            uint32_t first = r.NextUInt();
            // Inserting a pair already present reports false. Two numbers are compared, 64 bits in
            // all, so a chance match of one number among the 400 runs does not count as a repeat.
            EXPECT_TRUE(starts.insert({first, r.NextUInt()}).second)
                << "seed " << seed << " attempt " << attempt;
        }
    Random a, b;
    a.Seed(7, 3);
    b.Seed(7, 3);
    EXPECT_EQ(a.NextUInt(), b.NextUInt());
}

TEST(Calendar, DateTimesRoundTripThroughUnixTime) {
    DateTime d{2026, 12, 23, 13, 49, 24, 250};
    // The last field holds milliseconds: 250 of them are the .25, which a double represents
    // exactly.
    EXPECT_DOUBLE_EQ(d.ToUnixSeconds(), 1798033764.25);
    EXPECT_EQ(DateTime::FromUnixSeconds(1798033764.25), d);
    EXPECT_EQ(DateTime::FromUnixSeconds(0), (DateTime{1970, 1, 1, 0, 0, 0, 0}));
    // The year 2000 is divisible by 400 and so has a leap day, unlike most century years.
    EXPECT_EQ(DateTime::FromUnixSeconds(951782400), (DateTime{2000, 2, 29, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace Gv::Tests
