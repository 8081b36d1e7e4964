// Particle flights along their Bézier paths, safe-area insets in canvas units, and nested scroll
// forwarding decided once per drag.
#include <optional>

#include "FrameworkFixture.h"
#include "engine/core/Input.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"
#include "sdk/framework_ui/ScrollViewExt.h"
#include "sdk/framework_ui/UIBaseParticles.h"
#include "sdk/framework_ui/UltraWideScreenSupport.h"

namespace Quillfern::FrameworkUI::Tests {
namespace {

using Gv::Color32;

// --- particle flights ---

struct FlightScene {
    // The engine owns the objects behind the two pointers below, so they are valid as long as this
    // scene is.
    Gv::Tests::TestEngine t;
    Gv::ParticleSystem* system;
    UIBaseParticles* runner;
    int callbacks = 0;
    // Starts true, so reading false after the callback proves that it ran and found the effect
    // already switched off.
    bool activeAtCallback = true;

    explicit FlightScene(std::vector<Gv::Particle> particles) {
        SceneObject* o = t.Create("Reward");
        system = o->AddComponent<Gv::ParticleSystem>();
        // No automatic start, no emission and no speed: the particles are just those handed in,
        // and what moves them is the flight alone.
        system->playOnAwake = false;
        system->rateOverTime = 0;
        system->startSpeed = 0;
        system->Play();
        system->SetParticles(particles);
        runner = t.Create("UI")->AddComponent<UIBaseParticles>();
        // Gives the current frame a length of 0.25 s before a flight begins. The times noted in
        // the tests count on it: with 1 s of duration, the steps after Fly() show t = 0.25, 0.5
        // and 0.75, and the fourth ends the flight.
        t.Step(0.25f);  // the flight adds this frame's step when it starts
    }
    // The particle count is taken from the targets, so the colours must be as many. The callback
    // captures this scene, which therefore has to outlive the routine.
    Gv::RoutineHandle Fly(std::vector<Vector3> to, std::vector<Color32> colors, Vector3 offset,
                          float duration) {
        return runner->StartRoutine(UIBaseParticles::CurveMovement(
            system, static_cast<int>(to.size()), offset, to, colors, duration, [this] {
                ++callbacks;
                activeAtCallback = system->Object().ActiveSelf();
            }));
    }
    // Copies the particles out on each call, so the result is a snapshot. at() throws for an index
    // past the live count instead of reading stray memory.
    Gv::Particle At(int i) const {
        std::vector<Gv::Particle> out(static_cast<size_t>(system->ParticleCount()));
        system->GetParticles(out);
        return out.at(static_cast<size_t>(i));
    }
};

// A lifetime of 100 s is far longer than any test runs, so particles do not expire in flight. The
// end colour, not this one, is what the tests vary.
Gv::Particle Live(Vector3 p, Color32 c = {0, 0, 0, 255}) {
    Gv::Particle q;
    q.position = p;
    q.color = c;
    q.remainingLifetime = q.startLifetime = 100;
    return q;
}

TEST(ParticleFlight, ParticlesFollowTheirCurvesAndSnapOntoTheTargets) {
    struct Case {
        const char* what;
        Vector3 start, offset, end, atHalf;
    };
    // The middle points follow S + 2t(1 - t)·O + t²·(E - S), with O the offset, which at t = 0.5
    // is S + O/2 + (E - S)/4. For the first case x = 100/4 = 25 and y = 100/2 = 50. The z is 0
    // during the flight, whatever the start and end hold.
    const Case cases[] = {
        {"bent upwards", {0, 0, 5}, {0, 100, 0}, {100, 0, 5}, {25, 50, 0}},
        // No offset: a straight line, S + t²·(E − S).
        {"straight", {10, 20, 3}, {0, 0, 0}, {110, 220, -7}, {35, 70, 0}},
        {"bent sideways", {0, 0, 0}, {-40, 0, 0}, {0, 80, 0}, {-20, 20, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first particle carries the path check and the second the colour check, so each can
        // use its own numbers.
        FlightScene s({Live(c.start), Live({1, 1, 1}, {0, 0, 0, 255})});
        s.Fly({c.end, {9, 9, 9}}, {{0, 0, 0, 255}, {200, 100, 0, 255}}, c.offset, 1.0f);
        EXPECT_TRUE(Near(s.At(0).position, {c.start.x, c.start.y, 0}));  // t = 0 written at once, z = 0
        s.t.Step(0.25f, 2);                                              // t = 0.5
        EXPECT_TRUE(Near(s.At(0).position, c.atHalf)) << s.At(0).position.x << "," << s.At(0).position.y;
        Color32 k = s.At(1).color;
        // Colours blend evenly with t: half way from black to (200, 100, 0) is (100, 50, 0). The
        // tolerance of 1 leaves room for rounding to whole channel values.
        EXPECT_NEAR(k.r, 100, 1);
        EXPECT_NEAR(k.g, 50, 1);
        s.t.Step(0.25f);  // t = 0.75, the last one below the duration
        EXPECT_EQ(s.callbacks, 0);
        s.t.Step(0.25f);  // end step: exactly on the targets, with their z
        EXPECT_TRUE(Near(s.At(0).position, c.end));
        EXPECT_EQ(s.callbacks, 1);
        // The effect is switched off before the callback runs, so a callback may rely on finding
        // it inactive.
        EXPECT_FALSE(s.activeAtCallback);
        EXPECT_FALSE(s.system->IsEmitting());
        // Runs on past the end to show that the callback does not repeat.
        s.t.Step(0.25f, 3);
        EXPECT_EQ(s.callbacks, 1);
    }
}

TEST(ParticleFlight, ZeroDurationPlacesEverythingBeforeTheFirstWait) {
    FlightScene s({Live({0, 0, 0})});
    s.Fly({{7, 8, 9}}, {{255, 255, 255, 255}}, {0, 100, 0}, 0);
    // No step was made since Fly(), so the whole flight, callback included, took place inside
    // StartRoutine. The target's z of 9 is kept, as at the end of a timed flight.
    EXPECT_EQ(s.callbacks, 1);
    EXPECT_FALSE(s.system->Object().ActiveSelf());
    EXPECT_TRUE(Near(s.At(0).position, {7, 8, 9}));
}

TEST(ParticleFlight, ShortFinishArraysRefuseTheFlightAndMoveNothing) {
    struct Case {
        const char* what;
        size_t positions, colors;
        const char* lengths;
    };
    const Case cases[] = {
        {"one finish position", 1, 3, "3 particles but 1 finish positions and 3 finish colours"},
        {"one finish colour", 3, 1, "3 particles but 3 finish positions and 1 finish colours"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FlightScene s({Live({1, 2, 3}), Live({4, 5, 6}), Live({7, 8, 9})});
        // Starts the routine directly because Fly() derives the count from the targets and so
        // could not ask for 3 particles with 1 position.
        s.runner->StartRoutine(UIBaseParticles::CurveMovement(
            s.system, 3, {0, 100, 0}, std::vector<Vector3>(c.positions, Vector3{50, 50, 50}),
            std::vector<Color32>(c.colors, Color32{255, 0, 0, 255}), 0.5f, [&] { ++s.callbacks; }));
        // One second in all, twice the requested duration, so a flight that had started in spite
        // of the error would have moved the particles and called back.
        s.t.Step(0.25f, 4);
        EXPECT_TRUE(s.t.log().Contains(Gv::LogLevel::Error, c.lengths));
        EXPECT_EQ(s.callbacks, 0);
        EXPECT_TRUE(s.system->Object().ActiveSelf());
        EXPECT_TRUE(Near(s.At(2).position, {7, 8, 9}));
    }
}

TEST(ParticleFlight, FramesWithoutParticlesWriteNothingAndAStoppedFlightNeverCallsBack) {
    FlightScene s({Live({0, 0, 0})});
    s.Fly({{100, 0, 0}}, {{255, 255, 255, 255}}, {}, 1.0f);
    s.t.Step(0.25f);
    // Empties the effect in mid-flight. The routine must cope with having no particles while its
    // clock keeps running.
    s.system->Clear();
    s.t.Step(0.25f, 2);
    EXPECT_EQ(s.system->ParticleCount(), 0);  // nothing written back into the empty effect
    s.t.Step(0.25f);                          // time went on: the flight ends on schedule
    EXPECT_EQ(s.callbacks, 1);

    FlightScene stopped({Live({0, 0, 0})});
    Gv::RoutineHandle h = stopped.Fly({{100, 0, 0}}, {{255, 255, 255, 255}}, {}, 1.0f);
    stopped.t.Step(0.25f, 2);
    stopped.runner->StopRoutine(h);
    // Two steps in, t is 0.5 and x is 100/4 = 25. Stopping leaves the particle there: no snap to
    // the target, no callback, and the effect stays active.
    const Vector3 where = stopped.At(0).position;
    stopped.t.Step(0.25f, 6);
    EXPECT_EQ(stopped.callbacks, 0);
    EXPECT_TRUE(stopped.system->Object().ActiveSelf());
    EXPECT_TRUE(Near(stopped.At(0).position, where));
}

TEST(ParticleFlight, ArgumentsRecordCountsItsStartPositions) {
    const std::vector<Vector3> from{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, to{{5, 5, 5}, {6, 6, 6}, {7, 7, 7}};
    const std::vector<Color32> colors(3, Color32{1, 2, 3, 4});
    // The record refers to the arrays it is given, so they must outlive it; that is why they are
    // named variables here and not temporaries. The count comes from the first array.
    ParticlesArgs args(from, to, colors, colors);
    EXPECT_EQ(args.ParticlesCount(), 3);
    EXPECT_EQ(args.EndPos.data(), to.data());  // the caller's arrays, not copies
}

// --- safe area ---

TEST(SafeAreaFitting, RootEdgesMoveInByTheCoveredStripsInCanvasUnits) {
    struct Case {
        const char* what;
        int w, h;
        Gv::Rect safe;
        std::optional<float> bottom, top;  // for a 1920-unit canvas; empty: left as laid out
    };
    // On a 2400-pixel screen a 1920-unit canvas has 0.8 units per pixel, so the bottom strip of 60
    // pixels gives 48. The top values are half of what the safe rectangle's fourth number leaves
    // of the height: (2400 - 2220)/2 × 0.8 = 72 and (2400 - 2300)/2 × 0.8 = 40.
    const Case cases[] = {
        {"9:16 is left alone", 1080, 1920, {0, 60, 1080, 1800}, {}, {}},
        {"no covered strips", 1080, 2400, {0, 0, 1080, 2400}, 0.0f, 0.0f},
        {"notch and bar", 1080, 2400, {0, 60, 1080, 2220}, 48.0f, 72.0f},
        {"top notch only", 1080, 2400, {0, 0, 1080, 2300}, 0.0f, 40.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Framework f;
        f.engine().GetScreen().SetSize(c.w, c.h);
        f.engine().GetScreen().safeArea = c.safe;
        SceneObject* tall = f.Screen("Menu");
        SceneObject* half = f.Screen("Hud");
        // Half the reference size means half as many units for the same pixels, so this root
        // expects 0.5 times the values of the table, for example 24 at the bottom where the other
        // has 48.
        half->Parent()->GetComponent<Gv::UI::CanvasScaler>()->referenceResolution = {540, 960};
        for (SceneObject* root : {tall, half}) {
            auto* r = root->GetComponent<Gv::UI::RectTransform>();
            r->SetOffsetMin({10, 20});  // a layout with insets of its own
            r->SetOffsetMax({-10, -30});
        }
        f.ui->AddComponent<UltraWideScreenSupport>();
        f.Start();
        f.Step(1.0f / 60);
        for (auto [root, units] : {std::pair{tall, 1.0f}, std::pair{half, 0.5f}}) {
            auto* r = root->GetComponent<Gv::UI::RectTransform>();
            // Stands for both values: bottom and top are given together or not at all, since the
            // other branch reads top without checking it.
            if (!c.bottom) {
                EXPECT_TRUE(Near(r->OffsetMin(), {10, 20}));
                EXPECT_TRUE(Near(r->OffsetMax(), {-10, -30}));
            } else {
                // The fitted insets replace the layout's own ones and are not added to them: the
                // sides go to 0 and the 20 and 30 disappear. The top is negative because an upper
                // offset points inwards when below zero.
                EXPECT_TRUE(Near(r->OffsetMin(), {0, *c.bottom * units}));
                EXPECT_TRUE(Near(r->OffsetMax(), {0, -*c.top * units}));
            }
        }
    }
}

// --- scroll forwarding ---

// Two vertical lists, one inside the other, around a horizontal strip that forwards what it cannot
// scroll. Everything is stretched over a 1080×1920 screen except the strip (800×400 in the middle).
struct ScrollScene {
    Gv::Tests::TestEngine t;
    Gv::UI::ScrollRect* outer;
    Gv::UI::ScrollRect* middle;
    ScrollViewExt* strip;

    // Anchors in opposite corners with no extra size make the rectangle follow its parent. It adds
    // the RectTransform itself, so it is meant for objects that have none yet.
    static Gv::UI::RectTransform* Stretched(SceneObject* o) {
        auto* r = o->AddComponent<Gv::UI::RectTransform>();
        r->anchorMin = {0, 0};
        r->anchorMax = {1, 1};
        r->sizeDelta = {0, 0};
        return r;
    }
    // S is the scroll component to add. The content object is handed back through the reference so
    // that the next list can be built inside it.
    template <typename S>
    S* List(SceneObject* parent, const char* name, bool horizontal, bool vertical, SceneObject*& content) {
        SceneObject* o = t.Create(name, parent);
        Stretched(o);
        auto* s = o->AddComponent<S>();
        content = t.Create("Content", o);
        s->content = Stretched(content);
        s->horizontal = horizontal;
        s->vertical = vertical;
        // Content is as large as its list, so a clamped list would have nowhere to go. Without
        // limits and inertia the content's position is exactly the distance dragged.
        s->movementType = Gv::UI::ScrollRect::MovementType::Unrestricted;
        s->inertia = false;
        return s;
    }
    ScrollScene() {
        t.engine().GetScreen().SetSize(1080, 1920);
        SceneObject* canvas = t.Create("Canvas");
        canvas->AddComponent<Gv::UI::Canvas>();
        SceneObject *c1, *c2, *c3;
        // The nesting runs from Outer through Middle to Strip, each one placed in the content of
        // the one before, so a drag forwarded from the strip has two lists above it to reach.
        outer = List<Gv::UI::ScrollRect>(canvas, "Outer", false, true, c1);
        middle = List<Gv::UI::ScrollRect>(c1, "Middle", false, true, c2);
        SceneObject* s = t.Create("Strip", c2);
        s->AddComponent<Gv::UI::RectTransform>()->sizeDelta = {800, 400};
        // The one graphic in the scene, lying where the test presses, so the press lands on the
        // strip.
        s->AddComponent<Gv::UI::Image>();
        strip = s->AddComponent<ScrollViewExt>();
        c3 = t.Create("Content", s);
        strip->content = Stretched(c3);
        strip->horizontal = true;
        strip->vertical = false;
        strip->movementType = Gv::UI::ScrollRect::MovementType::Unrestricted;
        strip->inertia = false;
        t.Step(0.02f);
    }
    Gv::InputQueue& input() { return t.engine().Service<Gv::InputQueue>(); }
    // Content starts at zero, so this is the distance scrolled.
    Vector2 Pos(Gv::UI::ScrollRect* s) { return s->content->anchoredPosition; }
};

TEST(ScrollForwarding, TheFirstMovementDecidesWhoOwnsTheWholeDrag) {
    struct Case {
        const char* what;
        Vector2 first;
        bool forwarded;
    };
    // A drag is handed up when its vertical part is larger than its horizontal one: 18 against 4
    // goes up. At 12 against 12 neither is larger, and the strip keeps it.
    const Case cases[] = {
        {"mostly vertical goes to the lists", {4, -18}, true},
        {"mostly horizontal stays with the strip", {18, 4}, false},
        {"exactly diagonal stays with the strip", {12, 12}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScrollScene s;
        // Gives the outer list a speed of its own, so that the press has something to stop. The
        // check after the press shows that it was passed on before any direction was known.
        s.outer->SetVelocity({0, 500});
        const Vector2 press{540, 960};
        s.input().Down(press);
        s.t.Step(0.02f);
        EXPECT_EQ(s.outer->Velocity(), Vector2{});  // the press reached the lists above as well
        s.input().Move(press + c.first);
        s.t.Step(0.02f);
        EXPECT_EQ(s.strip->RouteToParent(), c.forwarded);
        EXPECT_EQ(s.outer->Dragging(), c.forwarded);
        EXPECT_EQ(s.middle->Dragging(), c.forwarded);
        EXPECT_EQ(s.strip->Dragging(), !c.forwarded);
        // Later movement in the other direction does not change the owner.
        s.input().Move(press + c.first + Vector2{200, -200});
        // For the first case the pointer is now (204, -218) from the press, for the second (218,
        // -196); in both the later movement is diagonal and could have been decided otherwise.
        s.t.Step(0.02f);
        const Vector2 moved = c.first + Vector2{200, -200};
        // Content moves with the pointer from where the drag started, along the allowed axis only.
        if (c.forwarded) {
            // The drag starts at the first movement, so that part is not counted: -218 + 18 =
            // -200. Outer and strip are held to half a unit; Middle rides in content that Outer is
            // moving at the same time, so its own travel is just bounded.
            EXPECT_TRUE(Near(s.Pos(s.outer), {0, -200}, 0.5f)) << s.Pos(s.outer).y;
            EXPECT_LT(s.Pos(s.middle).y, -100);
            EXPECT_TRUE(Near(s.Pos(s.strip), {0, 0}));
        } else {
            EXPECT_TRUE(Near(s.Pos(s.strip), {200, 0}, 0.5f)) << s.Pos(s.strip).x;
            EXPECT_TRUE(Near(s.Pos(s.outer), {0, 0}));
            EXPECT_TRUE(Near(s.Pos(s.middle), {0, 0}));
        }
        s.input().Up(press + moved);
        s.t.Step(0.02f);
        // Releasing clears the decision along with the drags, so the next press is decided afresh.
        EXPECT_FALSE(s.strip->RouteToParent());
        EXPECT_FALSE(s.outer->Dragging());
        EXPECT_FALSE(s.strip->Dragging());
    }
}

}  // namespace
}  // namespace Quillfern::FrameworkUI::Tests
