#pragma once
// A CPU particle effect: emits particles by rate and bursts from a simple shape, moves them with their
// speed and gravity, fades colour and size over their lives and hands them to the renderer as
// billboards (DrawQueue) each frame. Simulated with game time in Phase::Simulation; the particle
// buffer is allocated once, to `maxParticles`, so playing does not allocate.
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/Reflection.h"
#include "engine/fx/Particle.h"

namespace Gv {

enum class ParticleShape { Point, Sphere, Cone, Box };
enum class SimulationSpace { Local, World };

/// `count` particles at `time` seconds into each cycle of the system.
struct ParticleBurst {
    GRAVELIN_RECORD(ParticleBurst)
    float time = 0;
    int count = 30;
    static void Reflect(TypeBuilder<ParticleBurst>& t) {
        t.Field("time", &ParticleBurst::time).Field("count", &ParticleBurst::count);
    }
};

class FxSystem;

class ParticleSystem : public Component {
    GRAVELIN_COMPONENT(ParticleSystem)
public:
    float duration = 5;  // seconds of one emission cycle
    bool looping = true;
    bool playOnAwake = true;  // plays from the start whenever the object becomes active
    float startLifetime = 5;  // seconds
    float startSpeed = 5;     // units per second, along the shape's direction
    float startSize = 1;
    Color startColor = Color::White();
    float gravityModifier = 0;  // times the world gravity (9.81 down)
    float rateOverTime = 10;    // particles per second
    std::vector<ParticleBurst> bursts;
    /// Emission shape, about the object's +Z: a point, a sphere of `shapeRadius` (outwards), a cone of
    /// half-angle `shapeAngle` degrees from a disc of `shapeRadius`, or a box of `shapeBoxSize` (along +Z).
    ParticleShape shape = ParticleShape::Cone;
    float shapeRadius = 1;
    float shapeAngle = 25;
    Vector3 shapeBoxSize{1, 1, 1};
    /// Colour over lifetime: from `colorStart` at birth to `colorEnd` at death, multiplying the particle's.
    bool colorOverLifetime = false;
    Color colorStart = Color::White();
    Color colorEnd = Color::White();
    /// Size over lifetime: a factor from `sizeStart` at birth to `sizeEnd` at death.
    bool sizeOverLifetime = false;
    float sizeStart = 1;
    float sizeEnd = 1;
    SimulationSpace simulationSpace = SimulationSpace::Local;
    int maxParticles = 1000;

    static void Reflect(TypeBuilder<ParticleSystem>& t) {
        t.Field("duration", &ParticleSystem::duration)
            .Field("looping", &ParticleSystem::looping)
            .Field("playOnAwake", &ParticleSystem::playOnAwake)
            .Field("startLifetime", &ParticleSystem::startLifetime)
            .Field("startSpeed", &ParticleSystem::startSpeed)
            .Field("startSize", &ParticleSystem::startSize)
            .Field("startColor", &ParticleSystem::startColor)
            .Field("gravityModifier", &ParticleSystem::gravityModifier)
            .Field("rateOverTime", &ParticleSystem::rateOverTime)
            .Field("bursts", &ParticleSystem::bursts)
            .Field("shape", &ParticleSystem::shape)
            .Field("shapeRadius", &ParticleSystem::shapeRadius)
            .Field("shapeAngle", &ParticleSystem::shapeAngle)
            .Field("shapeBoxSize", &ParticleSystem::shapeBoxSize)
            .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
            .Field("colorStart", &ParticleSystem::colorStart)
            .Field("colorEnd", &ParticleSystem::colorEnd)
            .Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
            .Field("sizeStart", &ParticleSystem::sizeStart)
            .Field("sizeEnd", &ParticleSystem::sizeEnd)
            .Field("simulationSpace", &ParticleSystem::simulationSpace)
            .Field("maxParticles", &ParticleSystem::maxParticles);
    }

    /// Starts emitting from the start of a cycle (a system already playing goes on). With
    /// `withChildren` the systems below its object play too.
    void Play(bool withChildren = true);
    /// Stops emitting; live particles play out, or go at once with `clear`.
    void Stop(bool withChildren = true, bool clear = false);
    /// Removes every live particle.
    void Clear(bool withChildren = true);
    /// Emits `count` particles now, playing or not.
    void Emit(int count);

    /// Playing: emitting, or a finished non-looping cycle whose particles still live.
    bool IsPlaying() const { return playing; }
    bool IsEmitting() const { return emitting; }
    /// Playing or holding live particles (with `withChildren`, also any system below).
    bool IsAlive(bool withChildren = true) const;
    int ParticleCount() const { return count; }
    /// Seconds into the current cycle.
    float Time() const { return cycleTime; }

    /// Copies up to out.size() live particles into `out`; returns how many.
    int GetParticles(std::span<Particle> out) const;
    /// Replaces the live particles with `in` (at most `maxParticles`; those with no life left die at
    /// the next step).
    void SetParticles(std::span<const Particle> in);

    /// Advances by `deltaTime` seconds of game time: emits, moves and retires particles. The engine
    /// calls it every frame while the component is active and enabled.
    void Simulate(float deltaTime);
    /// Appends the live particles to the draw queue as world-space billboards.
    void Draw(struct DrawQueue& queue) const;

protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    FxSystem* system = nullptr;  // the one it joined at activation
    void Reserve();
    void EmitOne();
    // Calls f on this system, or on it and every system below it.
    template <typename Self, typename F>
    static void ForFamily(Self& self, bool withChildren, F&& f);

    std::vector<Particle> particles;  // sized to maxParticles; the first `count` are live
    int count = 0;
    bool playing = false;
    bool emitting = false;
    float cycleTime = 0;
    float rateCarry = 0;  // fraction of a particle owed by the rate
};

}  // namespace Gv
