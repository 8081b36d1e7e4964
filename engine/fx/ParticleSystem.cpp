/*
 * Keeps the live particles packed at the front of a preallocated buffer: emission appends at
 * `count`, and each step closes the gaps left by the dead. A step moves and ages first and emits
 * afterwards, so a new particle keeps its full life and starting place until the next step. Calls
 * that can reach child systems go through ForFamily. Activation joins the shared FxSystem, which
 * then drives Simulate and Draw.
 */
#include "engine/fx/ParticleSystem.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/fx/FxSystem.h"
#include "engine/render/DrawQueue.h"

namespace Gv {

namespace {
constexpr Vector3 kGravity{0, -9.81f, 0};
constexpr int kMaxCyclesPerStep = 1000;  // a huge step on a tiny looping cycle cannot spin for ever
}  // namespace

void ParticleSystem::OnCreate() {
    Reserve();
}

void ParticleSystem::OnActivate() {
    system = &FxSystem::Of(GetEngine());
    system->particleSystems.Add(this);
    if (playOnAwake) {  // from the start, even if it was switched off mid-cycle
        // Play ignores a system that is still emitting, so the stop must come first to rewind the
        // cycle. Children are left out, as each handles its own activation.
        Stop(false, true);
        Play(false);
    }
}

void ParticleSystem::OnDeactivate() {
    system->particleSystems.Remove(this);
}

void ParticleSystem::Reserve() {
    // A negative maxParticles counts as 0. Shrinking cuts from the back: 50 live particles with
    // room for 30 leave the first 30. Simulate does not call this, so a changed maxParticles waits
    // for the next Play or SetParticles.
    size_t n = static_cast<size_t>(std::max(0, maxParticles));
    if (particles.size() != n) particles.resize(n);
    count = std::min(count, static_cast<int>(n));
}

// Visits this system, then (with children) every system below it, active or not, depth first in
// child order; walks the hierarchy in place so playing an effect builds no list.
template <typename Self, typename F>
void ParticleSystem::ForFamily(Self& self, bool withChildren, F&& f) {
    if (!withChildren) {
        f(self);
        return;
    }
    // A lambda cannot name itself, so it is passed to itself for the recursion. One object may
    // hold several particle systems; those beside `self` on its own object are visited as well.
    auto visit = [&f](const SceneObject& o, auto& recurse) -> void {
        for (const auto& c : o.Components())
            if (auto* p = dynamic_cast<ParticleSystem*>(c.get())) f(*p);
        for (const SceneObject* ch : o.Children()) recurse(*ch, recurse);
    };
    visit(self.Object(), visit);
}

void ParticleSystem::Play(bool withChildren) {
    ForFamily(*this, withChildren, [](ParticleSystem& p) {
        // A system that is emitting keeps its cycle time. One that has stopped restarts its cycle,
        // but particles still alive from the earlier run stay.
        if (p.emitting) return;
        p.Reserve();
        p.playing = p.emitting = true;
        p.cycleTime = 0;
        p.rateCarry = 0;
    });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    ForFamily(*this, withChildren, [clear](ParticleSystem& p) {
        // `playing` drops at once, so IsPlaying is false while IsAlive stays true until the last
        // particle dies; Simulate goes on moving them.
        p.playing = p.emitting = false;
        if (clear) p.count = 0;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForFamily(*this, withChildren, [](ParticleSystem& p) { p.count = 0; });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    bool alive = false;
    ForFamily(*this, withChildren,
              [&alive](const ParticleSystem& p) { alive = alive || p.playing || p.count > 0; });
    return alive;
}

int ParticleSystem::GetParticles(std::span<Particle> out) const {
    int n = std::min(count, static_cast<int>(out.size()));
    for (int i = 0; i < n; ++i) out[static_cast<size_t>(i)] = particles[static_cast<size_t>(i)];
    return n;
}

void ParticleSystem::SetParticles(std::span<const Particle> in) {
    Reserve();
    count = std::min(static_cast<int>(in.size()), static_cast<int>(particles.size()));
    for (int i = 0; i < count; ++i) particles[static_cast<size_t>(i)] = in[static_cast<size_t>(i)];
}

void ParticleSystem::Emit(int n) {
    // The room test ends the loop once the buffer is full, so a huge n costs no idle passes; zero
    // or less emits nothing.
    for (int i = 0; i < n && count < static_cast<int>(particles.size()); ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    if (count >= static_cast<int>(particles.size())) return;
    Random& rnd = GetEngine().GetRandom();
    // Point and Box keep this +Z direction; Sphere and Cone replace it.
    Vector3 pos, dir{0, 0, 1};
    switch (shape) {
        case ParticleShape::Point:
            break;
        case ParticleShape::Sphere: {
            // A uniform direction, at a uniform depth inside the sphere.
            float z = rnd.Range(-1.0f, 1.0f), a = rnd.Range(0.0f, 2 * Pi), r = std::sqrt(1 - z * z);
            dir = {r * std::cos(a), r * std::sin(a), z};
            // Volume grows with the cube of the radius, so the cube root evens out the spread: a
            // draw of 0.125 lands at half the radius, within which an eighth of the volume lies.
            pos = dir * (shapeRadius * std::cbrt(rnd.Value()));
            break;
        }
        case ParticleShape::Cone: {
            // A point on the base disc; the further out, the more the direction leans to the rim.
            float u = std::sqrt(rnd.Value()), a = rnd.Range(0.0f, 2 * Pi);
            pos = Vector3{std::cos(a), std::sin(a), 0} * (shapeRadius * u);
            // With an angle of 25, a particle born halfway out leans 12.5 degrees and one on the
            // rim the full 25.
            float lean = shapeAngle * Deg2Rad * u;
            dir = {std::cos(a) * std::sin(lean), std::sin(a) * std::sin(lean), std::cos(lean)};
            break;
        }
        case ParticleShape::Box:
            pos = {rnd.Range(-0.5f, 0.5f) * shapeBoxSize.x, rnd.Range(-0.5f, 0.5f) * shapeBoxSize.y,
                   rnd.Range(-0.5f, 0.5f) * shapeBoxSize.z};
            break;
    }
    // World particles are placed once, at birth, and no longer follow the object; Local ones are
    // converted anew at each Draw.
    if (simulationSpace == SimulationSpace::World) {
        pos = Object().TransformPoint(pos);
        dir = Object().TransformDirection(dir);
    }
    Particle& p = particles[static_cast<size_t>(count++)];
    p.position = pos;
    p.velocity = dir * startSpeed;
    p.color = Color32(startColor);
    p.size = startSize;
    p.startLifetime = p.remainingLifetime = startLifetime;
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0) dt = 0;
    // Move and age what lives, keeping the order of the survivors.
    Vector3 g = kGravity * gravityModifier;
    // Local velocities are held in the object's space, so gravity is turned into it; otherwise it
    // would tilt along with the object.
    if (simulationSpace == SimulationSpace::Local) g = Object().InverseTransformDirection(g);
    int w = 0;
    for (int i = 0; i < count; ++i) {
        Particle& p = particles[static_cast<size_t>(i)];
        p.remainingLifetime -= dt;
        // A dead particle is not copied, so w falls behind i. With lives of 1, 0.01 and 2 s and a
        // step of 0.1 s, the third moves to slot 1 and count becomes 2.
        if (p.remainingLifetime <= 0) continue;
        // Velocity changes first and the move uses the new one (semi-implicit Euler); swapping the
        // lines changes every path under gravity.
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        if (w != i) particles[static_cast<size_t>(w)] = p;
        ++w;
    }
    count = w;

    // Emit for the span of cycle time this step covers; bursts fire when their time is in [from, to).
    if (emitting) {
        // The floor keeps a zero duration from making cycles that never advance. With the cap on
        // passes, one step then covers at most 1000 × 0.001 = 1 s of such cycles.
        float cycle = std::max(duration, 0.001f);
        float left = dt;
        for (int guard = 0; guard < kMaxCyclesPerStep && emitting; ++guard) {
            // A step may cross the end of a cycle: at 4.9 s of a 5 s cycle with 0.3 s to cover,
            // the first pass takes 4.9 to 5 and the second 0 to 0.2, where a burst at time 0
            // fires.
            float from = cycleTime, to = std::min(cycleTime + left, cycle);
            for (const ParticleBurst& b : bursts)
                if (b.time >= from && b.time < to) Emit(b.count);
            // At a rate of 10, steps of 0.03 s owe 0.3 each: the fourth reaches 1.2, emits one and
            // carries 0.2. Particles that find no room are not owed again.
            rateCarry += rateOverTime * (to - from);
            int n = static_cast<int>(rateCarry);
            rateCarry -= static_cast<float>(n);
            Emit(n);
            left -= to - from;
            cycleTime = to;
            if (cycleTime < cycle) break;
            if (!looping) {
                emitting = false;
                break;
            }
            cycleTime = 0;
            if (left <= 0) break;
        }
    }
    // Tested after emission, so particles born in the cycle's last stretch keep the system playing
    // until they die.
    if (playing && !emitting && count == 0) playing = false;
}

void ParticleSystem::Draw(DrawQueue& queue) const {
    if (count == 0) return;
    bool local = simulationSpace == SimulationSpace::Local;
    Matrix4x4 toWorld = local ? Object().LocalToWorldMatrix() : Matrix4x4::Identity();
    for (int i = 0; i < count; ++i) {
        const Particle& p = particles[static_cast<size_t>(i)];
        float age = p.Age01();
        Billboard b;
        b.position = local ? toWorld.MultiplyPoint(p.position) : p.position;
        b.color = Color(p.color);
        if (colorOverLifetime) b.color = b.color * Color::Lerp(colorStart, colorEnd, age);
        // Only the position goes through the object's matrix; its scale does not change the
        // billboard's size.
        b.size = p.size * (sizeOverLifetime ? Mathf::Lerp(sizeStart, sizeEnd, age) : 1.0f);
        queue.billboards.push_back(b);
    }
}

}  // namespace Gv
