/*
 * Pins down when component hooks run and in what order, from spawning through frames and
 * deactivation to destruction and scene switches. Recorder components write lines such as
 * "A.create" to a journal shared by all objects, and the tests compare the whole list, so an
 * extra, missing or misplaced call fails. Creation, activation and deactivation happen inside the
 * call that causes them, while updates need a step. The last test applies the same method to
 * engine systems.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "Recorder.h"
#include "support/TestEngine.h"

namespace Gv::Tests {
namespace {

using Lines = std::vector<std::string>;

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        // Spawning from JSON looks component types up by name, so the type has to be registered
        // before any test spawns one.
        TypeRegistry::Register<Recorder>();
        // The journal outlives a single test; lines left by an earlier one would spoil the first
        // comparison.
        Journal().clear();
    }
    // Hands over the lines so far and empties the journal, so the next call returns just what
    // happened in between.
    Lines Take() {
        Lines l = Journal();
        Journal().clear();
        return l;
    }
    TestEngine t;
};

TEST_F(Lifecycle, InstantiationRunsCreationAndActivationBeforeReturning) {
    SceneObject* root = t.SpawnJson(R"({"name":"A","components":[{"type":"Recorder"}],
        "children":[{"name":"B","components":[{"type":"Recorder"}]}]})");
    ASSERT_TRUE(root);
    // A is created and activated before B is created, so the pairs run object by object, parent
    // first.
    EXPECT_EQ(Take(), (Lines{"A.create", "A.activate", "B.create", "B.activate"}));

    t.Step();
    // Frame hooks run stage by stage instead: all first runs, then all updates, then all late
    // updates.
    EXPECT_EQ(Take(), (Lines{"A.first", "B.first", "A.update", "B.update", "A.late", "B.late"}));
    t.Step();
    EXPECT_EQ(Take(), (Lines{"A.update", "B.update", "A.late", "B.late"}));
}

TEST_F(Lifecycle, InactiveObjectsAreCreatedOnlyWhenFirstShown) {
    SceneObject* root = t.SpawnJson(R"({"name":"A","components":[{"type":"Recorder"}],
        "children":[{"name":"B","active":false,"components":[{"type":"Recorder"}]}]})");
    EXPECT_EQ(Take(), (Lines{"A.create", "A.activate"}));
    SceneObject* b = root->Find("B");
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->ActiveInHierarchy());
    t.Step(0.1f, 3);
    // Throws away A's lines from those frames, which are not of interest here.
    Take();

    b->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"B.create", "B.activate"}));
    b->SetActive(false);
    b->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"B.deactivate", "B.activate"}));  // created once only
    t.Step();
    // B's first run comes before A's update even though A has been running for several frames; A's
    // own is not repeated.
    EXPECT_EQ(Take(), (Lines{"B.first", "A.update", "B.update", "A.late", "B.late"}));
}

TEST_F(Lifecycle, ParentDeactivationReachesChildrenButKeepsTheirOwnFlags) {
    SceneObject* root =
        t.SpawnJson(R"({"name":"A","children":[{"name":"B","components":[{"type":"Recorder"}]}]})");
    SceneObject* b = root->Find("B");
    Take();
    root->SetActive(false);
    EXPECT_TRUE(b->ActiveSelf());
    EXPECT_FALSE(b->ActiveInHierarchy());
    EXPECT_EQ(Take(), (Lines{"B.deactivate"}));
    // B's own flag changes while its parent already hides it, so no hook runs. Switching the
    // parent back on then leaves B hidden.
    b->SetActive(false);
    root->SetActive(true);
    EXPECT_TRUE(Take().empty());
    b->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"B.activate"}));
}

TEST_F(Lifecycle, DisabledComponentGetsNoUpdatesUntilEnabled) {
    SceneObject* a = t.SpawnJson(R"({"name":"A","components":[{"type":"Recorder","enabled":false}]})");
    // The object is active, so the component is created, but being disabled it is not activated.
    EXPECT_EQ(Take(), (Lines{"A.create"}));
    t.Step();
    EXPECT_TRUE(Take().empty());
    a->GetComponent<Recorder>()->SetEnabled(true);
    EXPECT_EQ(Take(), (Lines{"A.activate"}));
    t.Step();
    EXPECT_EQ(Take(), (Lines{"A.first", "A.update", "A.late"}));
}

// Types with some of the frame hooks: the engine calls only types that override one, and must not
// lose the hooks of a type that adds them to a declared type without declaring itself.
class LateOnly : public Component {
    GRAVELIN_COMPONENT(LateOnly)
protected:
    void LateUpdate() override { Journal().push_back("late-only.late"); }
};
class Quiet : public Component {
    GRAVELIN_COMPONENT(Quiet)
protected:
    void OnFirstRun() override { Journal().push_back("quiet.first"); }
};
class Undeclared : public Quiet {
protected:
    void Update() override { Journal().push_back("undeclared.update"); }
};
// Quiet answers false although it has a hook: `OnFirstRun` does not count as an update.
static_assert(Recorder::OverridesUpdates() && LateOnly::OverridesUpdates() && !Quiet::OverridesUpdates());

TEST_F(Lifecycle, EveryHookOverriddenRunsWhetherOrNotItsTypeDeclaresItself) {
    SceneObject* o = t.Create("O");
    o->AddComponent<LateOnly>();
    o->AddComponent<Quiet>();
    o->AddComponent<Undeclared>();
    t.Step();
    // "quiet.first" appears twice because Undeclared inherits that hook from Quiet. Its own
    // `Update` must run as well, though Quiet is known to have none.
    EXPECT_EQ(Take(), (Lines{"quiet.first", "quiet.first", "undeclared.update", "late-only.late"}));
    t.Step();
    EXPECT_EQ(Take(), (Lines{"undeclared.update", "late-only.late"}));
}

TEST_F(Lifecycle, DestructionWaitsForTheEndOfTheFrameAndEmptiesHandles) {
    SceneObject* a = t.SpawnJson(R"({"name":"A","components":[{"type":"Recorder"}],
        "children":[{"name":"B","components":[{"type":"Recorder"}]}]})");
    Handle<SceneObject> ha = a;
    Handle<Recorder> hb = a->Find("B")->GetComponent<Recorder>();
    t.Step();
    Take();

    t.engine().Destroy(a);
    EXPECT_TRUE(ha);  // still usable until the frame ends
    EXPECT_EQ(ha->Name(), "A");
    // Asking for destruction runs no hook yet, not even deactivation.
    EXPECT_TRUE(Take().empty());
    t.Step();
    Lines l = Take();
    // Updates still ran in that frame; then deactivation (parent first), then destruction.
    EXPECT_EQ(l, (Lines{"A.update", "B.update", "A.late", "B.late", "A.deactivate", "B.deactivate",
                        "A.destroy", "B.destroy"}));
    EXPECT_FALSE(ha);
    // The handle to the child's component empties too, as destroying A takes its children along.
    EXPECT_FALSE(hb);
    EXPECT_EQ(ha.Get(), nullptr);
}

TEST_F(Lifecycle, DestroyImmediateRunsHooksAtOnce) {
    SceneObject* a = t.SpawnJson(R"({"name":"A","components":[{"type":"Recorder"}]})");
    Handle<SceneObject> h = a;
    Take();
    t.engine().DestroyImmediate(a);
    EXPECT_EQ(Take(), (Lines{"A.deactivate", "A.destroy"}));
    EXPECT_FALSE(h);
}

TEST_F(Lifecycle, ObjectsMarkedToSurviveOutliveSceneSwitches) {
    SceneObject* keep = t.SpawnJson(R"({"name":"Keep","components":[{"type":"Recorder"}]})");
    SceneObject* lose = t.SpawnJson(R"({"name":"Lose","components":[{"type":"Recorder"}]})");
    keep->DontDestroyOnLoad();
    Handle<SceneObject> hk = keep, hl = lose;
    Take();
    // The switch is only requested here; it takes place in the following step, so the handles are
    // checked after that.
    t.engine().RequestSceneSwitch([](Engine& e) { return std::make_unique<Scene>("Next", e); });
    t.Step();
    EXPECT_TRUE(hk);
    EXPECT_FALSE(hl);
    EXPECT_TRUE(keep->ActiveInHierarchy());
    EXPECT_EQ(t.scene().Name(), "Next");
    t.engine().SendApplicationPause(true);
    // The kept object still gets engine-wide messages. Only the last line is compared, as the step
    // before has left others in the journal.
    EXPECT_EQ(Take().back(), "Keep.pause");
}

TEST_F(Lifecycle, ComponentLookupsFollowHierarchyOrder) {
    SceneObject* a = t.SpawnJson(R"({"name":"A","components":[{"type":"Recorder","label":"a"}],"children":[
        {"name":"B","active":false,"components":[{"type":"Recorder","label":"b"}]},
        {"name":"C","components":[{"type":"Recorder","label":"c"}],
         "children":[{"name":"D","components":[{"type":"Recorder","label":"d"}]}]}]})");
    auto names = [](const std::vector<Recorder*>& v) {
        Lines out;
        for (auto* r : v) out.push_back(r->label);
        return out;
    };
    // The search begins with the object itself and goes depth first. By default it passes over the
    // inactive B, while passing true includes it.
    EXPECT_EQ(names(a->GetComponentsInChildren<Recorder>()), (Lines{"a", "c", "d"}));
    EXPECT_EQ(names(a->GetComponentsInChildren<Recorder>(true)), (Lines{"a", "b", "c", "d"}));
    SceneObject* d = a->Find("C/D");
    EXPECT_EQ(names(d->GetComponentsInParent<Recorder>()), (Lines{"d", "c", "a"}));
    // B is inactive, yet its own component is found: the upward search starts at the object
    // itself.
    EXPECT_EQ(a->Find("B")->GetComponentInParent<Recorder>()->label, "b");
    EXPECT_EQ(a->Find("C")->GetComponentInChildren<Recorder>()->label, "c");
}

// Inside a phase, engine systems run by their fixed rank whoever was installed first, and systems
// from outside the engine after them; one installed while its phase runs does not upset the pass.
TEST_F(Lifecycle, SystemsOfAPhaseRunByRankWhateverTheOrderOfInstallation) {
    struct Probe : System {
        std::string name;
        std::function<void()> then;
        void Run(Engine&) override {
            Journal().push_back(name);
            // Empties `then` before calling it, so it runs in the first frame only and does not
            // install the same systems again in the second.
            if (then) std::exchange(then, nullptr)();
        }
    };
    Probe particles, animators, agents, bot, directors;
    particles.name = "particles";
    animators.name = "animators";
    agents.name = "agents";
    bot.name = "bot";
    directors.name = "directors";
    Engine& e = t.engine();
    e.AddSystem(SystemRank::Particles, &particles);
    // Installed by phase alone, without a rank, so it runs after the ranked systems even though it
    // is added before the animators.
    e.AddSystem(Phase::Simulation, &bot);
    e.AddSystem(SystemRank::Animators, &animators);
    // Installed mid-pass: agents rank after animators and run this frame; directors rank first and
    // wait for the next one.
    animators.then = [&] {
        e.AddSystem(SystemRank::NavAgents, &agents);
        e.AddSystem(SystemRank::Directors, &directors);
    };
    t.Step();
    // Particles were installed first but run after animators and agents. Directors rank ahead of
    // the point the pass had reached, so running them now would break the order.
    EXPECT_EQ(Take(), (Lines{"animators", "agents", "particles", "bot"}));
    t.Step();
    EXPECT_EQ(Take(), (Lines{"directors", "animators", "agents", "particles", "bot"}));
    // The engine was given the addresses of these locals, which die before the fixture's engine
    // does, so they have to be removed first.
    for (Probe* p : {&particles, &animators, &agents, &directors}) e.RemoveSystem(Phase::Simulation, p);
    e.RemoveSystem(Phase::Simulation, &bot);
    t.Step();
    EXPECT_TRUE(Take().empty());
}

}  // namespace
}  // namespace Gv::Tests
