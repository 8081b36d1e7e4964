/*
 * Builds particle systems from JSON, advances the engine by fixed steps and checks the particles,
 * the playing state and the billboards left in the draw queue. The parameterised tests cover how
 * many particles come out for a given rate, bursts, duration and cap. The fixture tests cover
 * reading and writing particles, starting and stopping with child systems, and motion. A burst at
 * time 0 appears during the first step and its particles start ageing with the next, so expected
 * ages are one step shorter than the time run.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/fx/ParticleSystem.h"
#include "engine/render/DrawQueue.h"
#include "support/TestEngine.h"

namespace Gv {
namespace {

// Time steps are binary fractions so that rates times steps come out whole.
struct EmissionCase {
    const char* name;
    const char* fields;  // ParticleSystem fields as JSON members
    float dt;
    int frames;
    // Living particles after the last step, not the total emitted.
    int expectedCount;
    // Compared with both IsPlaying and IsAlive. A system past its duration still counts as playing
    // while its particles live, as the second case below shows.
    bool expectedPlaying;
};

class Emission : public ::testing::TestWithParam<EmissionCase> {};

TEST_P(Emission, EmitsByRateAndBurstsAndRetiresParticles) {
    const EmissionCase& c = GetParam();
    Tests::TestEngine t;
    // The case's fields are pasted in as the last members of the component, so they must not end
    // in a comma.
    SceneObject* o =
        t.SpawnJson(std::string(R"({"name": "Fx", "components": [{"type": "ParticleSystem", "shape": 0, )") +
                    c.fields + "}]}");
    auto* ps = o->GetComponent<ParticleSystem>();
    ASSERT_TRUE(ps->IsPlaying());
    t.Step(c.dt, c.frames);
    EXPECT_EQ(ps->ParticleCount(), c.expectedCount);
    EXPECT_EQ(ps->IsPlaying(), c.expectedPlaying);
    EXPECT_EQ(ps->IsAlive(), c.expectedPlaying);
}

// The counts by case: 3 steps at 8 × 0.125 = 1 particle each, plus 5, make 8. Emission stops at 1
// s though 1.5 s are run: 8 + 5 = 13. One second holds two loops of 3 + 1, so 8; the third loop's
// burst is not yet due. A step of 1.25 s passes loop starts at 0, 0.5 and 1, so 3 × 3 = 9. The cap
// holds 50 back to 20. Born at 0.125 s, the last case's particles are 0.375 s old at the end,
// beyond their 0.3, and the system stops.
INSTANTIATE_TEST_SUITE_P(
    Cases, Emission,
    ::testing::Values(
        EmissionCase{
            "RateAndBurstAtZero",
            R"("duration": 1, "looping": false, "startLifetime": 10, "rateOverTime": 8, "bursts": [{"time": 0, "count": 5}])",
            0.125f, 3, 8, true},
        EmissionCase{
            "NonLoopingStopsEmittingAfterDuration",
            R"("duration": 1, "looping": false, "startLifetime": 10, "rateOverTime": 8, "bursts": [{"time": 0, "count": 5}])",
            0.125f, 12, 13, true},
        EmissionCase{
            "BurstsRepeatEachLoop",
            R"("duration": 0.5, "looping": true, "startLifetime": 10, "rateOverTime": 0, "bursts": [{"time": 0, "count": 3}, {"time": 0.25, "count": 1}])",
            0.125f, 8, 8, true},
        EmissionCase{
            "OneLongStepCoversSeveralLoops",
            R"("duration": 0.5, "looping": true, "startLifetime": 10, "rateOverTime": 0, "bursts": [{"time": 0, "count": 3}])",
            1.25f, 1, 9, true},
        EmissionCase{
            "CappedAtMaxParticles",
            R"("duration": 1, "looping": true, "startLifetime": 10, "rateOverTime": 100, "maxParticles": 20, "bursts": [{"time": 0, "count": 50}])",
            0.125f, 4, 20, true},
        EmissionCase{
            "ParticlesDieAndTheSystemStops",
            R"("duration": 0.25, "looping": false, "startLifetime": 0.3, "rateOverTime": 0, "bursts": [{"time": 0, "count": 4}])",
            0.125f, 4, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

class Particles : public ::testing::Test {
protected:
    // Places the object at x = 10 with quiet defaults: no rate, no speed, a lifetime of 4 s. A
    // member repeated in `fields`, such as rateOverTime in PlayStopAndClear, comes later in the
    // JSON and has to win over the default here.
    ParticleSystem* Make(const std::string& fields) {
        SceneObject* o =
            t.SpawnJson(R"({"name": "Fx", "position": [10, 0, 0], "components": [{"type": "ParticleSystem",
            "shape": 0, "looping": false, "duration": 1, "rateOverTime": 0, "startLifetime": 4, "startSpeed": 0, )" +
                        fields + "}]}");
        return o->GetComponent<ParticleSystem>();
    }
    Tests::TestEngine t;
};

TEST_F(Particles, LiveParticlesAreReadAndWrittenBack) {
    ParticleSystem* ps =
        Make(R"("bursts": [{"time": 0, "count": 3}], "startColor": [1, 0, 0, 1], "startSize": 2)");
    t.Step(0.25f);
    std::array<Particle, 8> buf;
    ASSERT_EQ(ps->GetParticles(buf), 3);
    EXPECT_EQ(buf[0].color, Color32(255, 0, 0, 255));
    EXPECT_FLOAT_EQ(buf[0].size, 2);
    EXPECT_FLOAT_EQ(buf[0].startLifetime, 4);
    EXPECT_FLOAT_EQ(buf[0].remainingLifetime, 4);             // born at the end of the step
    EXPECT_EQ(ps->GetParticles(std::span(buf).first(2)), 2);  // a short buffer gets what fits

    for (int i = 0; i < 3; ++i) {
        buf[i].position = {float(i), 0, 0};
        buf[i].velocity = {0, 4, 0};
        buf[i].color = Color32(0, 0, 255, 128);
    }
    buf[2].remainingLifetime = 0;  // dies at the next step
    ps->SetParticles(std::span(buf).first(3));
    t.Step(0.25f);
    std::array<Particle, 8> back;
    ASSERT_EQ(ps->GetParticles(back), 2);
    // One step of 0.25 s at speed 4 raises each particle by 1 and takes its remaining lifetime
    // from 4 to 3.75. The first two survive, since the third was given no time left.
    for (int i = 0; i < 2; ++i) {
        EXPECT_FLOAT_EQ(back[i].position.x, float(i));  // order is kept
        EXPECT_FLOAT_EQ(back[i].position.y, 1);
        EXPECT_EQ(back[i].color, Color32(0, 0, 255, 128));
        EXPECT_FLOAT_EQ(back[i].remainingLifetime, 3.75f);
    }

    // Twice what the system may hold: SetParticles keeps to the maximum too, not just emission.
    std::vector<Particle> many(2000, buf[0]);
    ps->SetParticles(many);
    EXPECT_EQ(ps->ParticleCount(), 1000);  // the default maximum
}

TEST_F(Particles, PlayStopAndClear) {
    ParticleSystem* ps = Make(R"("looping": true, "rateOverTime": 8, "playOnAwake": false)");
    t.Step(0.125f, 2);
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_EQ(ps->ParticleCount(), 0);

    ps->Play();
    // At 8 a second each step of 0.125 s gives one particle, so four steps give four.
    t.Step(0.125f, 4);
    EXPECT_EQ(ps->ParticleCount(), 4);
    ps->Stop();  // emission ends, the particles live on
    t.Step(0.125f, 2);
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_TRUE(ps->IsAlive());
    EXPECT_EQ(ps->ParticleCount(), 4);
    ps->Clear();
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());

    ps->Play();
    t.Step(0.125f, 2);
    // The second argument removes the living particles at once, with no step needed before the
    // checks. The plain Stop above leaves them to live out their time.
    ps->Stop(true, true);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(Particles, PlayReachesChildSystemsAndReactivationReplaysFromTheStart) {
    SceneObject* root =
        t.SpawnJson(R"({"name": "Explosion", "components": [{"type": "ParticleSystem", "playOnAwake": false,
        "shape": 0, "rateOverTime": 0, "looping": false, "bursts": [{"time": 0, "count": 2}]}],
        "children": [{"name": "Smoke", "components": [{"type": "ParticleSystem", "playOnAwake": false, "shape": 0,
        "rateOverTime": 0, "looping": false, "bursts": [{"time": 0, "count": 5}]}]}]})");
    auto* smoke = root->Find("Smoke")->GetComponent<ParticleSystem>();
    // Play is called on the root alone and neither system plays on awake, so the child's five
    // particles show that the call was passed down.
    root->GetComponent<ParticleSystem>()->Play();
    t.Step(0.125f);
    EXPECT_EQ(root->GetComponent<ParticleSystem>()->ParticleCount(), 2);
    EXPECT_EQ(smoke->ParticleCount(), 5);
    // A live child keeps the family alive; stopping the whole family reaches the child too.
    auto* fire = root->GetComponent<ParticleSystem>();
    fire->Stop(false, true);
    // With false the question covers this system alone; without an argument a living child is
    // enough for true.
    EXPECT_FALSE(fire->IsAlive(false));
    EXPECT_TRUE(fire->IsAlive());
    fire->Stop(true, true);
    EXPECT_EQ(smoke->ParticleCount(), 0);
    EXPECT_FALSE(fire->IsAlive());

    // A pooled effect with playOnAwake starts afresh each time it is handed out.
    ParticleSystem* flash = Make(R"("bursts": [{"time": 0, "count": 3}])");
    t.Step(0.125f);
    flash->Object().SetActive(false);
    t.Step(0.125f, 3);
    EXPECT_EQ(flash->ParticleCount(), 3);  // inactive: frozen
    flash->Object().SetActive(true);
    // The old particles go at the moment of activation, before a step is run; the burst then fires
    // again in the next step, giving 3 and not 6.
    EXPECT_EQ(flash->ParticleCount(), 0);
    t.Step(0.125f);
    EXPECT_EQ(flash->ParticleCount(), 3);
}

TEST_F(Particles, MotionGravitySpacesAndDrawing) {
    // Alpha and size both run from 1 to 0 over the lifetime of 4 s, so each shows the particle's
    // age directly.
    ParticleSystem* local = Make(R"("bursts": [{"time": 0, "count": 1}], "gravityModifier": 1,
        "colorOverLifetime": true, "colorStart": [1, 1, 1, 1], "colorEnd": [1, 1, 1, 0],
        "sizeOverLifetime": true, "sizeStart": 1, "sizeEnd": 0)");
    ParticleSystem* world =
        Make(R"("bursts": [{"time": 0, "count": 1}], "simulationSpace": 1, "startSpeed": 2)");
    t.Step(0.5f);  // both born at their object, at (10, 0, 0)
    // Moved after the birth, so that the two simulation spaces give different positions: 20 for
    // the one carried along, 10 for the one left behind.
    local->Object().SetPosition({20, 0, 0});
    world->Object().SetPosition({20, 0, 0});
    auto& queue = t.engine().Service<DrawQueue>();
    queue.Clear();  // no renderer here: the test empties the queue itself
    t.Step(0.5f, 3);

    std::array<Particle, 1> p;
    ASSERT_EQ(local->GetParticles(p), 1);
    EXPECT_NEAR(p[0].velocity.y, -9.81f * 1.5f, 1e-4f);
    // Velocity is updated before position, so the three steps move at 0.5, 1 and 1.5 s' worth of
    // gravity: -9.81 × 3 × 0.5 = -14.7. The exact fall over 1.5 s would be about -11.0, so
    // swapping the two updates or changing the step breaks this value.
    EXPECT_NEAR(p[0].position.y, -9.81f * (0.5f + 1 + 1.5f) * 0.5f, 1e-3f);
    ASSERT_EQ(world->GetParticles(p), 1);
    EXPECT_NEAR(p[0].position.z, 2 * 1.5f, 1e-4f);  // forward, no gravity
    EXPECT_FLOAT_EQ(p[0].position.x, 10);           // world space: left behind by its object

    // Both systems drew one billboard in each of the three frames; the last two are this frame's.
    ASSERT_EQ(queue.billboards.size(), 6u);
    // Systems draw in the order they were made, so each frame adds the local billboard and then
    // the world one; indexes 4 and 5 are the third frame.
    const Billboard& l = queue.billboards[4];
    const Billboard& w = queue.billboards[5];
    EXPECT_FLOAT_EQ(l.position.x, 20);  // local space: carried with its object
    // Three steps after birth the particle is 1.5 s into its 4 s: 1 - 0.375 = 0.625, for the size
    // as well.
    EXPECT_NEAR(l.color.a, 1 - 1.5f / 4, 1e-4f);
    EXPECT_NEAR(l.size, 1 - 1.5f / 4, 1e-4f);
    EXPECT_FLOAT_EQ(w.position.x, 10);
    EXPECT_FLOAT_EQ(w.color.a, 1);
}

}  // namespace
}  // namespace Gv
