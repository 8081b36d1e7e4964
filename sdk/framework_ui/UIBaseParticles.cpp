/*
 * Moves an effect's particles by rewriting them once per frame from a coroutine. The start
 * positions and colours are captured once, and each step computes the state from elapsed time
 * alone, so rounding errors do not build up from frame to frame. The effect is looked up through a
 * handle after every wait, because it may be destroyed while the flight is suspended.
 */
#include "sdk/framework_ui/UIBaseParticles.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/fx/ParticleSystem.h"

namespace Quillfern::FrameworkUI {

namespace {
// Reads the live particles; entries the effect did not fill read as fresh, empty particles, as a
// new buffer would. Returns how many it filled.
int ReadParticles(Gv::ParticleSystem& system, std::vector<Gv::Particle>& buffer) {
    // The count splits the buffer: entries below it are live data, and those from it onward are
    // reset so that values from the previous step do not linger.
    int got = system.GetParticles(buffer);
    for (size_t i = static_cast<size_t>(got); i < buffer.size(); ++i) buffer[i] = Gv::Particle{};
    return got;
}
}  // namespace

Gv::Routine UIBaseParticles::CurveMovement(Gv::ParticleSystem* system, int particlesCount, Gv::Vector3 offset,
                                           std::vector<Gv::Vector3> finishPositions,
                                           std::vector<Gv::Color32> finishColors, float duration,
                                           std::function<void()> callback) {
    Gv::Handle<Gv::ParticleSystem> effect(system);
    // A null effect or a negative count ends the flight silently, without a log entry or the
    // callback. The check also keeps the cast to size_t below from turning a negative count into a
    // huge one.
    if (!system || particlesCount < 0) co_return;
    const size_t n = static_cast<size_t>(particlesCount);
    Gv::Engine& engine = system->GetEngine();
    // Every particle needs a target and a colour: a short array would be read past its end.
    if (finishPositions.size() < n || finishColors.size() < n) {
        engine.GetLog().Error("UIBaseParticles.CurveMovement on '" + system->Object().Name() +
                              "': " + std::to_string(n) + " particles but " +
                              std::to_string(finishPositions.size()) + " finish positions and " +
                              std::to_string(finishColors.size()) + " finish colours; the flight is refused");
        co_return;
    }

    // One buffer for the whole flight, so the steps do not allocate.
    std::vector<Gv::Particle> buffer(n);
    std::vector<Gv::Vector3> start(n);
    std::vector<Gv::Color32> startColors(n);
    ReadParticles(*system, buffer);
    for (size_t i = 0; i < n; ++i) {
        start[i] = buffer[i].position;
        startColors[i] = buffer[i].color;
    }

    float elapsed = 0;
    // A duration of 0 or less skips the loop, so the division by duration below is not reached
    // with zero.
    while (elapsed < duration) {
        Gv::ParticleSystem* s = effect.Get();
        if (!s) co_return;
        // When no particle is live the step writes nothing, but time still advances.
        if (ReadParticles(*s, buffer) > 0) {
            const float t = elapsed / duration;
            const float h = 1 - t;
            const Gv::Vector3 o = offset;
            for (size_t i = 0; i < n; ++i) {
                const Gv::Vector3 a = start[i];
                const Gv::Vector3 e = finishPositions[i];
                buffer[i].color = Gv::Color32::Lerp(startColors[i], finishColors[i], t);
                // The weights h*h, 2*h*t and t*t add up to 1. For a start of 0, an offset of 10
                // and an end of 100 at t = 0.5, x is 0 + 5 + 25 = 30.
                const float x = h * h * a.x + 2 * h * t * (a.x + o.x) + t * t * e.x;
                const float y = t * t * e.y + (h * h * a.y + 2 * h * t * (a.y + o.y));
                buffer[i].position = {x, y, 0};
            }
            s->SetParticles(buffer);
        }
        // Time is added after drawing, so the first step shows t = 0, the untouched start.
        elapsed += engine.GetTime().deltaTime;
        co_await Gv::EndOfFrame{};
    }

    Gv::ParticleSystem* s = effect.Get();
    if (!s) co_return;
    // The last step in the loop has t below 1, so the exact targets are written here. This also
    // brings in the target's z, which the flight holds at 0.
    if (ReadParticles(*s, buffer) > 0) {
        for (size_t i = 0; i < n; ++i) buffer[i].position = finishPositions[i];
        s->SetParticles(buffer);
    }
    s->Stop();
    s->Object().SetActive(false);
    // Called last, so the callback finds the effect already stopped and its object inactive.
    if (callback) callback();
}

}  // namespace Quillfern::FrameworkUI
