// Programmer mistakes stop the debug and asan builds at once, naming the mistake, instead of reading
// freed memory or corrupting the world later.
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

#include "engine/core/Assert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "support/TestEngine.h"

namespace Gv::Tests {
namespace {

/// A body falling onto a wide floor, so that the world has work for every step.
void FallingBall(TestEngine& t) {
    // The floor's top is at y 0.5, well below the ball's start at y 3.
    t.Create("Floor")->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
    SceneObject* ball = t.Create("Ball");
    ball->SetPosition({0, 3, 0});
    ball->AddComponent<SphereCollider>();
    ball->AddComponent<Rigidbody>();
}

/// Runs `onTick` inside each of the world's Bullet steps.
void DuringStep(TestEngine& t, void (*onTick)(TestEngine&)) {
    struct Hook {
        TestEngine* t;
        void (*onTick)(TestEngine&);
    };
    // Bullet keeps the address of this hook after the function returns, so it cannot be a local.
    // Being static, it serves one world at a time: a second call redirects it.
    static Hook hook;
    hook = {&t, onTick};
    // Bullet calls the callback from within its own step, so whatever `onTick` does happens while
    // the world is stepping. The world has one callback and one user pointer, and this call
    // replaces both.
    PhysicsWorld::Of(t.engine())
        .BulletWorld()
        .setInternalTickCallback(
            [](btDynamicsWorld* w, btScalar) {
                // A lambda passed as a plain function pointer cannot capture, so the hook travels
                // through the world's user pointer.
                auto* h = static_cast<Hook*>(w->getWorldUserInfo());
                h->onTick(*h->t);
            },
            &hook);
}

/// Steps the world again from inside a trigger entry.
class SteppingTrigger : public Component {
    GRAVELIN_COMPONENT(SteppingTrigger)
protected:
    void OnTriggerEnter(Collider&) override { PhysicsWorld::Of(GetEngine()).StepNow(0.02f); }
};

TEST(Asserts, MistakesStopTheProgramNamingTheMistake) {
    if (!AssertsEnabled) GTEST_SKIP() << "assertions are compiled out in this build";
    struct Case {
        const char* what;
        std::function<void()> mistake;
        const char* message;  // a piece of what the failed assertion prints
    };
    // Every case builds its engine inside the lambda, so it exists only in the process that is
    // meant to die and leaves nothing behind for the next case.
    const Case cases[] = {
        {"a destroyed object used through its handle",
         [] {
             TestEngine t;
             Handle<SceneObject> h = t.Create("Gone");
             t.engine().DestroyImmediate(h.Get());
             // With the slot filled again, the handle must be refused because its target is gone,
             // not merely because the slot is empty.
             t.Create("Takes the freed slot");
             h->SetActive(false);
         },
         "handle used with no live target"},
        {"a handle slot released twice",
         [] {
             TestEngine t;
             ObjectId id = t.Create("Twice")->Id();
             t.engine().Handles().Release(id);
             t.engine().Handles().Release(id);
         },
         "handle slot released twice"},
        {"an object made off the main thread",
         [] {
             TestEngine t;
             // Joining keeps the engine alive until the worker has finished with it.
             std::thread([&] { t.Create("Worker's"); }).join();
         },
         "off the main thread"},
        {"a scene switch asked for off the main thread",
         [] {
             TestEngine t;
             std::thread([&] {
                 t.engine().RequestSceneSwitch([](Engine& e) { return std::make_unique<Scene>("Next", e); });
             }).join();
         },
         "off the main thread"},
        {"a collider added while Bullet steps",
         [] {
             TestEngine t;
             FallingBall(t);
             // The parameter `t` is the engine handed over by the hook; it hides the outer one,
             // which this lambda may not capture.
             DuringStep(t, [](TestEngine& t) { t.Create("Late")->AddComponent<SphereCollider>(); });
             t.Step(0.02f);
         },
         "while the physics world steps"},
        {"a physics id used after its body is gone",
         [] {
             TestEngine t;
             FallingBall(t);
             t.Step(0.02f);
             SceneObject* ball = t.scene().Find("Ball");
             // The id is copied out first, because the body that could give it is destroyed on the
             // next line.
             BodyId id = ball->GetComponent<Rigidbody>()->WorldId();
             t.engine().DestroyImmediate(ball);
             PhysicsWorld::Of(t.engine()).Body(id);
         },
         "physics id used after its object left the world"},
        {"a step inside a step",
         [] {
             TestEngine t;
             FallingBall(t);
             // Steps the world from inside its own step, which would have Bullet re-enter its
             // solver on half-updated state.
             DuringStep(t, [](TestEngine& t) { PhysicsWorld::Of(t.engine()).StepNow(0.02f); });
             t.Step(0.02f);
         },
         "while the physics world steps"},
        {"a step inside a trigger entry",
         [] {
             TestEngine t;
             FallingBall(t);
             SceneObject* zone = t.Create("Zone");
             // The zone spans y 0.5 to 1.5, resting on the floor under the ball.
             zone->SetPosition({0, 1, 0});
             auto* box = zone->AddComponent<BoxCollider>();
             box->SetTrigger(true);
             box->SetSize({4, 1, 4});
             zone->AddComponent<SteppingTrigger>();
             // Up to two seconds of simulation give the ball time to fall into the zone. The
             // nested step is then refused with a message of its own, different from that of a
             // step inside Bullet's step.
             t.Step(0.02f, 100);
         },
         "inside its trigger entries"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The mistake runs in a child process, so one death does not end the loop. The text is a
        // regular expression matched against the child's error output: dying with another message
        // fails the case too.
        EXPECT_DEATH(c.mistake(), std::string("assertion failed: .*") + c.message);
    }
}

}  // namespace
}  // namespace Gv::Tests
