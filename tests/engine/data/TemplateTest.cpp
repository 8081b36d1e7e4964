/*
 * Checks the path from JSON files to live objects: templates are loaded into stored, inactive
 * trees, then copied by Instantiate or the pool, or built as part of a scene file. Templates
 * writes a small set of files into a temporary directory, where Soldier nests Gun and a later test
 * derives from Soldier. BadTemplates runs broken files through the same loader and checks the
 * error text. Scene tests run a frame after a load, because the switch happens at the end of a
 * frame.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/FixedStep.h"

#include "engine/core/Layers.h"
#include "engine/data/SceneLoader.h"
#include "engine/pool/ObjectPool.h"
#include "support/TestEngine.h"

namespace Gv::Tests {
namespace {

struct Entry {
    GRAVELIN_RECORD(Entry)
    float delay = 0;
    // 1, not 0, so the second entry in Soldier, which gives no count, shows that the default
    // survives.
    int count = 1;
    Handle<SceneObject> what;
    static void Reflect(TypeBuilder<Entry>& t) {
        t.Field("delay", &Entry::delay).Field("count", &Entry::count).Field("what", &Entry::what);
    }
};

class Mover : public Component {
    GRAVELIN_COMPONENT(Mover)
public:
    float speed = 2;
    int count = 0;
    std::string label;
    Vector3 offset;
    Color tint = Color::White();
    Handle<SceneObject> target;
    Handle<Mover> other;
    std::vector<Entry> entries;
    AssetRef<TextAsset> note;
    // Counts OnCreate calls and is left out of Reflect, so it tells whether the object was really
    // brought to life: 0 in a stored template, 1 in a copy, and still 1 after reuse from the pool.
    int created = 0;
    static void Reflect(TypeBuilder<Mover>& t) {
        t.Field("speed", &Mover::speed)
            .Field("count", &Mover::count)
            .Field("label", &Mover::label)
            .Field("offset", &Mover::offset)
            .Field("tint", &Mover::tint)
            .Field("target", &Mover::target)
            .Field("other", &Mover::other)
            .Field("entries", &Mover::entries)
            .Field("note", &Mover::note);
    }

protected:
    void OnCreate() override { ++created; }
};

class Templates : public ::testing::Test {
protected:
    void SetUp() override {
        // The JSON names component types as text, so Mover has to be registered before the first
        // load.
        TypeRegistry::Register<Mover>();
        dir.Write("Notes/hello.txt", "hello");
        // Muzzle has no component here, which lets a later override show that it can add one.
        dir.Write("Prefabs/Gun.json",
                  R"({"name":"Gun","components":[{"type":"Mover","label":"gun","speed":9}],
            "children":[{"name":"Muzzle","position":[0,0,1]}]})");
        // Reference paths start at the template's root, not at the object holding the component:
        // "Arm/Hand" on the root names the hand, and the empty target on Arm means the root
        // itself. Rifle is a nested Gun whose Mover entry changes speed alone.
        dir.Write("Prefabs/Soldier.json", R"({"tag":"Player","layer":"Destructible","components":[
            {"type":"Mover","speed":3.5,"count":2,"offset":[1,2,3],"tint":"#FF000080","target":"Arm/Hand",
             "other":"Arm","note":"Notes/hello","entries":[{"delay":1.5,"count":3,"what":"Arm"},{"delay":0}]}],
            "children":[{"name":"Arm","rotation":[0,90,0],"components":[{"type":"Mover","target":""}],
                "children":[{"name":"Hand"}]},
              {"template":"Prefabs/Gun","name":"Rifle","position":[0,1,0],
               "components":[{"type":"Mover","speed":4}]}]})");
    }
    TempDir dir;
    TestEngine t{dir.path()};
};

TEST_F(Templates, LoadFieldsReferencesAndNestedTemplates) {
    auto loaded = t.resources().TryLoad<TemplateAsset>("Prefabs/Soldier");
    ASSERT_TRUE(loaded) << loaded.Error();
    auto tpl = *loaded;
    SceneObject* root = tpl->Root();
    EXPECT_EQ(root->Name(), "Soldier");  // named after its file
    EXPECT_EQ(root->Tag(), "Player");
    EXPECT_EQ(root->Layer(), Layers::Destructible);
    EXPECT_FALSE(root->ActiveInHierarchy());  // stored, never active
    auto* m = root->GetComponent<Mover>();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->created, 0);
    EXPECT_FLOAT_EQ(m->speed, 3.5f);
    EXPECT_EQ(m->count, 2);
    EXPECT_EQ(m->offset, (Vector3{1, 2, 3}));
    // The last pair of hex digits in #FF000080 is alpha: 0x80 is 128 of 255, about 0.502.
    EXPECT_NEAR(m->tint.a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(m->target.Get(), root->Find("Arm/Hand"));
    // A component reference is written as an object path and resolves to the component of the
    // field's type found there.
    EXPECT_EQ(m->other.Get(), root->Find("Arm")->GetComponent<Mover>());
    ASSERT_EQ(m->entries.size(), 2u);
    EXPECT_FLOAT_EQ(m->entries[0].delay, 1.5f);
    EXPECT_EQ(m->entries[0].what.Get(), root->Find("Arm"));
    EXPECT_EQ(m->entries[1].count, 1);  // default kept
    ASSERT_TRUE(m->note);
    EXPECT_EQ(m->note->text, "hello");
    EXPECT_EQ(root->Find("Arm")->GetComponent<Mover>()->target.Get(), root);

    SceneObject* rifle = root->Find("Rifle");
    ASSERT_TRUE(rifle);
    EXPECT_EQ(rifle->LocalPosition(), (Vector3{0, 1, 0}));
    EXPECT_FLOAT_EQ(rifle->GetComponent<Mover>()->speed, 4);  // overridden
    EXPECT_EQ(rifle->GetComponent<Mover>()->label, "gun");    // kept from the nested template
    // An entry of a type the nested template already has changes that component instead of adding
    // a second one.
    EXPECT_EQ(rifle->GetComponents<Mover>().size(), 1u);
    EXPECT_TRUE(rifle->Find("Muzzle"));
}

TEST_F(Templates, DerivedTemplateOverridesDescendantsByPathAndPlacesAddedChildren) {
    // Overrides are keyed by path in the base, so Muzzle is found by its old name even though the
    // same entry renames it Tip. Members an override leaves out keep the base's value. "before"
    // puts an added child in front of a sibling; without it the child goes last.
    dir.Write("Prefabs/Sniper.json", R"({"template":"Prefabs/Soldier","name":"Sniper",
        "components":[{"type":"Mover","speed":1}],
        "overrides":{"Arm":{"position":[0,2,0],"components":[{"type":"Mover","label":"arm"}],
                            "children":[{"name":"Scope","before":"Hand"}]},
                     "Rifle/Muzzle":{"name":"Tip","scale":[2,2,2],"components":[{"type":"Mover","count":7}]}},
        "children":[{"name":"Pack","before":"Arm"},{"name":"Last"}]})");
    auto loaded = t.resources().TryLoad<TemplateAsset>("Prefabs/Sniper");
    ASSERT_TRUE(loaded) << loaded.Error();
    auto tpl = *loaded;
    SceneObject* root = tpl->Root();
    EXPECT_EQ(root->Name(), "Sniper");
    EXPECT_EQ(root->Tag(), "Player");  // kept from the base
    auto* m = root->GetComponent<Mover>();
    EXPECT_FLOAT_EQ(m->speed, 1);
    EXPECT_EQ(m->count, 2);
    EXPECT_EQ(m->target.Get(), root->Find("Arm/Hand"));  // the base's references point into the copy

    SceneObject* arm = root->Find("Arm");
    EXPECT_EQ(arm->LocalPosition(), (Vector3{0, 2, 0}));
    EXPECT_EQ(arm->LocalRotation(), Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(arm->GetComponent<Mover>()->label, "arm");
    EXPECT_EQ(arm->GetComponent<Mover>()->target.Get(), root);
    ASSERT_EQ(arm->Children().size(), 2u);
    EXPECT_EQ(arm->Children()[0]->Name(), "Scope");
    EXPECT_EQ(arm->Children()[1]->Name(), "Hand");

    SceneObject* tip = root->Find("Rifle/Tip");  // a descendant inside a nested copy
    ASSERT_TRUE(tip);
    // Kept from Gun, two templates down: Sniper derives from Soldier, which nests Gun.
    EXPECT_EQ(tip->LocalPosition(), (Vector3{0, 0, 1}));
    EXPECT_EQ(tip->LocalScale(), (Vector3{2, 2, 2}));
    ASSERT_EQ(tip->GetComponents<Mover>().size(), 1u);  // added: the base's muzzle had none
    EXPECT_EQ(tip->GetComponent<Mover>()->count, 7);
    EXPECT_EQ(root->Find("Rifle")->GetComponent<Mover>()->label, "gun");

    std::vector<std::string> order;
    for (const SceneObject* child : root->Children()) order.push_back(child->Name());
    // Arm and Rifle keep the base's order; Pack goes in front of Arm and Last to the end.
    EXPECT_EQ(order, (std::vector<std::string>{"Pack", "Arm", "Rifle", "Last"}));

    auto base = t.resources().Load<TemplateAsset>("Prefabs/Soldier");  // the base itself is untouched
    EXPECT_EQ(base->Root()->Find("Arm")->LocalPosition(), Vector3{});
    EXPECT_EQ(base->Root()->Find("Arm")->Children().size(), 1u);
    EXPECT_FALSE(base->Root()->Find("Rifle/Tip"));
}

TEST_F(Templates, InstancesAreFreshCopiesWithReferencesInsideTheCopy) {
    auto tpl = t.resources().Load<TemplateAsset>("Prefabs/Soldier");
    ASSERT_TRUE(tpl);
    SceneObject* a = Instantiate(t.engine(), *tpl->Root(), {5, 0, 0}, Quaternion::Euler(0, 90, 0));
    SceneObject* b = Instantiate(t.engine(), *tpl->Root(), {-5, 0, 0}, {});
    ASSERT_TRUE(a && b);
    auto* ma = a->GetComponent<Mover>();
    EXPECT_EQ(ma->created, 1);
    EXPECT_TRUE(a->ActiveInHierarchy());
    EXPECT_EQ(ma->target.Get(), a->Find("Arm/Hand"));  // remapped into the copy
    EXPECT_EQ(ma->entries[0].what.Get(), a->Find("Arm"));
    // If references were left pointing at the template, both copies would have the same target.
    EXPECT_NE(ma->target.Get(), b->GetComponent<Mover>()->target.Get());
    EXPECT_EQ(a->Position(), (Vector3{5, 0, 0}));
    ma->speed = 100;
    EXPECT_FLOAT_EQ(tpl->Root()->GetComponent<Mover>()->speed, 3.5f);

    SceneObject* parent = t.Create("Parent");
    parent->SetLocalPosition({0, 10, 0});
    // Copies the current state of a, so the changed speed comes along, while the target is
    // remapped to c's own hand.
    SceneObject* c = Instantiate(t.engine(), *a, parent);  // a live object can be copied too
    EXPECT_EQ(c->Parent(), parent);
    EXPECT_EQ(c->GetComponent<Mover>()->speed, 100);
    EXPECT_EQ(c->GetComponent<Mover>()->target.Get(), c->Find("Arm/Hand"));
}

struct BadCase {
    const char* name;
    const char* json;
    const char* expected;  // a piece of the error: path and field
};

class BadTemplates : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadTemplates, LoadNothingAndNameFilePathAndField) {
    // This suite doesn't use the Templates fixture, so it registers Mover and writes its own
    // files; its Gun has a Muzzle and no components.
    TypeRegistry::Register<Mover>();
    TempDir dir;
    dir.Write("Bad.json", GetParam().json);
    dir.Write("Prefabs/Gun.json", R"({"children":[{"name":"Muzzle"}]})");
    TestEngine t{dir.path()};
    // Taken before the load to show that a template that fails part-way leaves no objects behind
    // in the scene.
    size_t objectsBefore = t.scene().ObjectCount();
    auto tpl = t.resources().TryLoad<TemplateAsset>("Bad");
    EXPECT_FALSE(tpl);
    const std::string error = tpl.Error();
    EXPECT_NE(error.find("Bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
    EXPECT_EQ(t.scene().ObjectCount(), objectsBefore);
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "Bad.json"));
}

// Many expected texts join a JSON path and a field. Numbers in the path count from 0, so
// BadRecordMember fails in entries[1], the second entry, because 1.5 is not whole. SelfNesting
// works because each row is saved as Bad.json. In OverridePathNotInBase the empty Muzzle entry
// matches the base, so the error names Barrel, which Gun lacks.
INSTANTIATE_TEST_SUITE_P(
    Table, BadTemplates,
    ::testing::Values(
        BadCase{"MalformedJson", R"({"name":"x",)", "malformed JSON"},
        BadCase{"UnknownType", R"({"components":[{"type":"Nope"}]})",
                "/components/0: field 'type': unknown component type 'Nope'"},
        BadCase{"UnknownField", R"({"children":[{"components":[{"type":"Mover","sped":1}]}]})",
                "/children/0/components/0: field 'sped': unknown field of Mover"},
        BadCase{"WrongFieldType", R"({"components":[{"type":"Mover","speed":"fast"}]})",
                "field 'speed': expected a number"},
        BadCase{"BrokenReference", R"({"components":[{"type":"Mover","target":"Nowhere/Else"}]})",
                "/components/0: field 'target': broken reference: no object at 'Nowhere/Else'"},
        BadCase{"WrongComponentReference",
                R"({"children":[{"name":"C"}],"components":[{"type":"Mover","other":"C"}]})",
                "field 'other': 'C' has no component"},
        BadCase{"BadRecordMember",
                R"({"components":[{"type":"Mover","entries":[{"delay":1},{"count":1.5}]}]})",
                "/components/0/entries[1]: field 'count': expected a whole number"},
        BadCase{"MissingNestedTemplate", R"({"children":[{"template":"Prefabs/None"}]})",
                "Prefabs/None.json"},
        BadCase{"SelfNesting", R"({"children":[{"template":"Bad"}]})", "refers to itself"},
        BadCase{"UnknownObjectKey", R"({"nmae":"x"})", "field 'nmae': unknown field of an object"},
        BadCase{"UnknownLayer", R"({"layer":"Nope"})", "field 'layer': unknown layer"},
        BadCase{
            "OverridePathNotInBase",
            R"({"children":[{"template":"Prefabs/Gun","overrides":{"Muzzle":{},"Barrel":{"name":"B"}}}]})",
            "/children/0/overrides: field 'Barrel': no object at this path in 'Prefabs/Gun'"},
        BadCase{
            "BadOverrideField",
            R"({"template":"Prefabs/Gun","overrides":{"Muzzle":{"components":[{"type":"Mover","sped":1}]}}})",
            "/overrides/Muzzle/components/0: field 'sped': unknown field of Mover"},
        BadCase{"OverridesWithoutTemplate", R"({"overrides":{}})",
                "field 'overrides': unknown field of an object"},
        BadCase{"BeforeMissingSibling", R"({"children":[{"name":"A"},{"name":"B","before":"C"}]})",
                "/children/1: field 'before': no sibling named 'C'"},
        BadCase{"EscapingResourcePath", R"({"components":[{"type":"Mover","note":"../../etc/passwd"}]})",
                "not a resource path"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Templates, ScenesLoadAtOnceAtTheEndOfTheFrame) {
    // References in a scene start at the scene's own top-level objects, so Hero can point into
    // World, its neighbour.
    dir.Write("Scenes/Arena.json", R"({"objects":[{"name":"World","children":[{"name":"Spot"}]},
        {"name":"Hero","components":[{"type":"Mover","target":"World/Spot"}]},
        {"template":"Prefabs/Gun","name":"Spare"}]})");
    SceneLoader loader(t.engine(), t.resources());
    ASSERT_TRUE(loader.LoadScene("Arena"));
    EXPECT_NE(t.scene().Name(), "Arena");  // not before the frame ends
    t.Step();
    ASSERT_EQ(t.scene().Name(), "Arena");
    SceneObject* hero = t.scene().Find("Hero");
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->GetComponent<Mover>()->target.Get(), t.scene().Find("World/Spot"));
    EXPECT_EQ(hero->GetComponent<Mover>()->created, 1);
    EXPECT_TRUE(t.scene().Find("Spare/Muzzle"));

    dir.Write("Scenes/Broken.json", R"({"objects":[{"components":[{"type":"Nope"}]}]})");
    // A scene that fails to load returns false at once and leaves no switch pending, which the
    // next step shows.
    EXPECT_FALSE(loader.LoadScene("Broken"));
    EXPECT_FALSE(loader.LoadScene("Missing"));
    t.Step();
    EXPECT_EQ(t.scene().Name(), "Arena");  // nothing changed
    EXPECT_TRUE(
        t.log().Contains(LogLevel::Error, "Scenes/Broken.json: /objects/0/components/0: field 'type'"));
}

TEST_F(Templates, BackgroundLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    dir.Write("Scenes/Next.json", R"({"objects":[{"name":"Marker","components":[{"type":"Mover"}]}]})");
    SceneLoader loader(t.engine(), t.resources());
    auto load = loader.LoadSceneAsync("Next");
    // Set before the first step, as the load could otherwise run on to the switch without stopping
    // at 0.9.
    load->allowSceneActivation = false;
    float last = 0;
    // The worker runs in its own time: give it up to ten seconds on a busy machine.
    for (int i = 0; i < 10000 && load->Progress() < 0.9f; ++i) {
        // Each step polls the load; progress may stand still between polls but must not fall.
        t.Step();
        EXPECT_GE(load->Progress(), last);
        last = load->Progress();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FLOAT_EQ(load->Progress(), 0.9f);
    t.Step(0.016f, 5);
    EXPECT_FALSE(load->IsDone());
    EXPECT_FLOAT_EQ(load->Progress(), 0.9f);
    EXPECT_NE(t.scene().Name(), "Next");

    load->allowSceneActivation = true;
    // One frame is enough once activation is allowed, since the reading is already done.
    t.Step();
    EXPECT_TRUE(load->IsDone());
    EXPECT_FALSE(load->Failed());
    EXPECT_FLOAT_EQ(load->Progress(), 1.0f);
    EXPECT_EQ(t.scene().Name(), "Next");
    EXPECT_TRUE(t.scene().Find("Marker"));
}

TEST_F(Templates, FixedStepRunsWaitForTheBackgroundLoadInTheFrameThatPollsIt) {
    dir.Write("Scenes/Next.json", R"({"objects":[{"name":"Marker","components":[{"type":"Mover"}]}]})");
    SceneLoader loader(t.engine(), t.resources());
    for (int run = 0; run < 3; ++run) {  // however long the worker takes, the same frame every time
        // With a FixedStepRun in place the frame waits for the worker, where the test above has to
        // step again and again.
        FixedStepRun fixed(t.engine());
        auto load = loader.LoadSceneAsync("Next");
        fixed.Frame();  // polled at the end of this frame: the scene is built and switched in
        EXPECT_TRUE(load->IsDone()) << "run " << run;
        EXPECT_EQ(t.scene().Name(), "Next");
        // Moves away from Next, so that the name check in the following run can't pass on the
        // scene left by this one.
        t.engine().SwitchSceneNow(std::make_unique<Scene>("Other", t.engine()));
    }
}

TEST_F(Templates, PoolReusesDespawnedCopies) {
    auto tpl = t.resources().Load<TemplateAsset>("Prefabs/Gun");
    auto& pool = ObjectPool::Of(t.engine());
    SceneObject* a = pool.Spawn(*tpl->Root(), {1, 0, 0}, {});
    EXPECT_TRUE(a->ActiveInHierarchy());
    pool.Despawn(a);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_EQ(pool.KeptCount(*tpl->Root()), 1u);
    SceneObject* b = pool.Spawn(*tpl->Root(), {2, 0, 0}, {});
    EXPECT_EQ(a, b);
    EXPECT_EQ(b->Position(), (Vector3{2, 0, 0}));
    EXPECT_EQ(b->GetComponent<Mover>()->created, 1);  // reused, not created again
    // b is in use and nothing else is kept, so the pool has to make a new copy.
    SceneObject* c = pool.Spawn(*tpl->Root(), {3, 0, 0}, {});
    EXPECT_NE(c, b);

    // The delay runs on stepped time: after four steps 0.4 s have passed, and the fifth reaches
    // 0.5 s.
    pool.Despawn(c, 0.5f);
    t.Step(0.1f, 4);
    EXPECT_TRUE(c->ActiveSelf());
    t.Step(0.1f, 1);
    EXPECT_FALSE(c->ActiveSelf());

    // Each template numbers its objects in its own table: roots of two templates may share index and
    // generation, and the pool still keeps their copies apart.
    auto loaded = TemplateAsset::FromJson(&t.resources(), "Other", Json::parse(R"({"name":"Other"})"));
    ASSERT_TRUE(loaded) << loaded.Error();
    std::shared_ptr<TemplateAsset> other = *loaded;
    // These are preconditions: if the ids differed, the checks below would pass even for a pool
    // that told templates apart by id alone.
    ASSERT_EQ(other->Root()->Id().index, tpl->Root()->Id().index);
    ASSERT_EQ(other->Root()->Id().generation, tpl->Root()->Id().generation);
    pool.Despawn(b);
    EXPECT_EQ(pool.KeptCount(*other->Root()), 0u);
    // b, a copy of Gun, is waiting in the pool at this point and must not be handed out for Other.
    EXPECT_EQ(pool.Spawn(*other->Root(), {}, {})->Name(), "Other");

    SceneObject* loose = t.Create("Loose");
    // The handle turns false when the object goes, where loose itself would dangle; the step below
    // is needed because destruction waits for the end of the frame.
    Handle<SceneObject> h = loose;
    pool.Despawn(loose);  // not from the pool: destroyed
    t.Step();
    EXPECT_FALSE(h);
}

}  // namespace
}  // namespace Gv::Tests
