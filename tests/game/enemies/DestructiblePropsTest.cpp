/*
 * Breaks crates and barrels the way a shot does and checks what follows: blast damage, chained
 * blasts, sounds and debris. Shoot passes damage to a prop's DestructibleWrapper, and the tests
 * read the outcome from the Gv::Destructible on the same object, from enemy health and from the
 * sound names collected in sounds. Breaking, blasts and their sounds happen inside the damage
 * call, so they are checked without stepping a frame. Debris motion and its clean-up need frames
 * to run.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "BattlefieldFixture.h"
#include "game/audio/AudioManager.h"
#include "engine/kits/Destructible.h"
#include "game/enemies/DestructibleProps.h"
#include "game/combat/SoundRequests.h"

namespace Quillfern::Gravelin::Tests {
namespace {

using Gv::Vector3;

class DestructiblePropsTest : public Battlefield {
protected:
    std::vector<std::string> sounds;
    // SetPlayer is given a plain static function with no fixture to write to, so Hear finds the
    // running test's list through this pointer. SetUp fills it before installing Hear, which
    // dereferences it unchecked.
    static inline std::vector<std::string>* heard = nullptr;
    static void Hear(std::string_view name) { heard->emplace_back(name); }
    void SetUp() override {
        heard = &sounds;
        SoundRequests::SetPlayer(&Hear);
    }
    // Takes Hear away before the fixture and its sounds are destroyed; a later request would
    // otherwise write into a dead vector.
    void TearDown() override { SoundRequests::SetPlayer(nullptr); }

    Gv::SceneObject* Prop(const char* name, Vector3 at) {
        return t.Spawn(std::string("Prefabs/Props/") + name, at);
    }
    static void Shoot(Gv::SceneObject* prop, float amount) {
        Damage d;
        d.DamageAmount = amount;
        prop->GetComponent<DestructibleWrapper>()->ApplyDirectDamage(d);
    }
};

TEST_F(DestructiblePropsTest, BarrelBlastDealsFortyAtTwoAndTenAtTwelveWithReach) {
    Ground();
    Gv::SceneObject* barrel = Prop("ExplosiveBarrel", {0, 0, 0});
    Enemy* near = SpawnEnemy("Runner", {2, 0, 0});
    // Its reference point stands 12 units off, its long collider reaches to 7.
    Enemy* far = t.SpawnJson(R"({"name": "Long", "position": [0, 0, 12], "components": [{"type": "Enemy"},
        {"type": "BoxCollider", "center": [0, 1, -2.5], "size": [1, 2, 5]}]})")
                     ->GetComponent<Enemy>();
    far->Initialize();
    t.Step(Dt);

    // 29 must leave the barrel whole and silent; 1 more makes 30 and bursts it. The blast runs
    // within that second call and costs the runner 40 of its 100 health and the long enemy 10.
    Shoot(barrel, 29);
    EXPECT_TRUE(sounds.empty());
    Shoot(barrel, 1);
    EXPECT_NEAR(near->Health(), 60, 0.05f);  // the agent stands on the mesh, a few cm above the floor
    EXPECT_NEAR(far->Health(), 90, 1e-3f);
    // The drum bursts (its break sound); both enemies are hurt (their hit sounds) before the blast sounds.
    EXPECT_EQ(sounds, (std::vector<std::string>{"BreakBarrel", "EnemyHit", "EnemyHit", "Explosion"}));
    EXPECT_FALSE(barrel->Find("Intact")->ActiveSelf());
    auto* debris = barrel->GetComponent<Gv::Destructible>()->SpawnedDebris();
    ASSERT_NE(debris, nullptr);
    // Ten frames let the push lift the pieces. Only the highest one is compared, since others may
    // fly low or sideways.
    t.Step(Dt, 10);
    float highest = 0;
    for (auto* b : debris->GetComponentsInChildren<Gv::Rigidbody>())
        highest = std::max(highest, b->Object().Position().y);
    EXPECT_GT(highest, 1.2f) << "pieces thrown up";
}

// At 4 units the first blast deals 50 * (1 - 4/10) = 30. A second barrel with 30 points left
// therefore breaks and explodes as well, while one with 31 keeps 1 point and adds no second
// explosion.
TEST_F(DestructiblePropsTest, BlastsChainBetweenBarrelsThatRunOutOfHitPoints) {
    struct Case {
        float secondHitPoints;
        bool chains;
    } cases[] = {{30, true}, {31, false}};
    for (const Case& c : cases) {
        sounds.clear();
        Gv::SceneObject* first = Prop("ExplosiveBarrel", {0, 0, 0});
        Gv::SceneObject* second = t.Spawn("Prefabs/Props/ExplosiveBarrel", {4, 0, 0});
        auto* kit = second->GetComponent<Gv::Destructible>();
        kit->ApplyDamage(kit->hitPoints - c.secondHitPoints);  // the hit points it has left
        // An enemy the second blast reaches but the first does not.
        Enemy* beyond =
            t.SpawnJson(R"({"name": "Target", "position": [13, 0, 0], "components": [{"type": "Enemy"},
            {"type": "SphereCollider", "radius": 0.5}]})")
                ->GetComponent<Enemy>();
        beyond->Initialize();
        t.Step(Dt);

        Shoot(first, 100);
        EXPECT_EQ(kit->IsDestroyed(), c.chains);
        EXPECT_NEAR(kit->CurrentHitPoints(), c.chains ? 0 : 1, 1e-3f);
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Explosion"), c.chains ? 2 : 1);
        // The target is 9 units from the second barrel, so a chained blast costs it 50 * (1 -
        // 9/10) = 5 and leaves 95. Its collider starts 12.5 units from the first barrel, which
        // must not touch it.
        EXPECT_NEAR(beyond->Health(), c.chains ? 100 - 50 * (1 - 9.0f / 10) : 100, 1e-3f);
        // Both cases use the same positions, so props and enemies left from one would be caught in
        // the blasts of the next.
        for (auto* o : {first, second, &beyond->Object()}) t.engine().DestroyImmediate(o);
    }
}

TEST_F(DestructiblePropsTest, BreakSoundOnlyWhenNamedAndListening) {
    struct Case {
        const char* sound;
        bool wrapperOn;
        std::vector<std::string> heard;
    } cases[] = {{"", true, {}}, {"CrateBreak", true, {"CrateBreak"}}, {"CrateBreak", false, {}}};
    for (const Case& c : cases) {
        sounds.clear();
        Gv::SceneObject* crate = Prop("BreakableCrate", {0, 0, 0});
        auto* wrapper = crate->GetComponent<DestructibleWrapper>();
        wrapper->destroyedSoundClipName = c.sound;
        Shoot(crate, 100);  // the wrapper hands the damage on even when switched off later
        EXPECT_TRUE(crate->GetComponent<Gv::Destructible>()->IsDestroyed());
        t.engine().DestroyImmediate(crate);

        crate = Prop("BreakableCrate", {0, 0, 0});
        wrapper = crate->GetComponent<DestructibleWrapper>();
        wrapper->destroyedSoundClipName = c.sound;
        // The second crate is damaged through the kit, past the wrapper, so the wrapper can only
        // learn of the break by listening. Switched off, it must stay silent although the crate
        // breaks.
        sounds.clear();
        wrapper->SetEnabled(c.wrapperOn);
        crate->GetComponent<Gv::Destructible>()->ApplyDamage(100);
        EXPECT_EQ(sounds, c.heard) << "'" << c.sound << "' on " << c.wrapperOn;
        t.engine().DestroyImmediate(crate);
    }
}

TEST_F(DestructiblePropsTest, ShippedPropsBreakWithASoundTheAudioManagerPlays) {
    auto audio = t.resources().Load<Gv::TemplateAsset>("AudioManager");
    ASSERT_TRUE(audio);
    const auto& known = audio->Root()->GetComponent<AudioManager>()->Elements();
    struct Case {
        const char* prop;
        const char* sound;
    };
    for (const Case& c : {Case{"BreakableCrate", "BreakCrate"}, Case{"ExplosiveBarrel", "BreakBarrel"}}) {
        SCOPED_TRACE(c.prop);
        sounds.clear();
        Gv::SceneObject* prop = Prop(c.prop, {0, 0, 0});
        Shoot(prop, 1000);
        // Counted rather than compared as a whole list, because the barrel's explosion adds sounds
        // of its own.
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), c.sound), 1);
        auto element =
            std::find_if(known.begin(), known.end(), [&](const auto& e) { return e.Name() == c.sound; });
        ASSERT_NE(element, known.end());
        EXPECT_FALSE(element->Clips().empty());
        for (const auto& clip : element->Clips()) EXPECT_TRUE(clip);
        t.engine().DestroyImmediate(prop);
    }
}

// Steps of 0.05 s bracket the two changes from either side: loose at 4.9 s and frozen at 5.1 s,
// still present at 7.9 s and gone at 8.2 s.
TEST_F(DestructiblePropsTest, DebrisFreezesSinksAndGoesAfterItsDelay) {
    Ground();
    Gv::SceneObject* crate = Prop("BreakableCrate", {0, 0, 0});
    Shoot(crate, 100);
    // A handle turns false once its object is destroyed, which the last check relies on; a raw
    // pointer would be left dangling.
    Gv::Handle<Gv::SceneObject> debris = crate->GetComponent<Gv::Destructible>()->SpawnedDebris();
    ASSERT_TRUE(debris);
    t.Step(Dt);  // first run: the routine starts
    t.RunFor(4.9f, 0.05f);
    for (auto* b : debris->GetComponentsInChildren<Gv::Rigidbody>(true)) EXPECT_FALSE(b->IsKinematic());
    t.RunFor(0.2f, 0.05f);
    for (auto* b : debris->GetComponentsInChildren<Gv::Rigidbody>(true)) EXPECT_TRUE(b->IsKinematic());
    t.RunFor(2.8f, 0.05f);  // 7.9 s after its first run
    ASSERT_TRUE(debris);
    EXPECT_LT(debris->Position().y, -2.6f);
    t.RunFor(0.3f, 0.05f);
    EXPECT_FALSE(debris) << "destroyed a little over 8 s after it first ran";
}

}  // namespace
}  // namespace Quillfern::Gravelin::Tests
