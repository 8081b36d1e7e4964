/*
 * Owns the pool of tween records and advances the running ones once per frame. Making a tween
 * takes a record from the free list and puts its index in the active list; Run then steps each
 * playing top-level record through its delay, Begin, Evaluate and Finish, and a sequence drives
 * its children from its own time. Setters and callbacks can call back into the manager in the
 * middle of a step, so state is checked again after they run. For the same reason a killed record
 * is only marked dead, and Compact frees it once the pass is over.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/tween/TweenRecord.h"

namespace Gv {
namespace {

// The low 8 bits of an index are the slot and the rest the chunk: index 300 is slot 44 of chunk 1.
constexpr uint32_t ChunkBits = 8;
constexpr uint32_t ChunkSize = 1u << ChunkBits;
// Steps add up in floats; a tween this close to its end counts as done (as routine waits do).
constexpr float EndEpsilon = 1e-5f;

// Callers take a null result to mean that the object is gone.
Identifiable* Resolve(ObjectId id) {
    return HandleTable::Find(id);
}

uint32_t NextRandom(uint32_t& s) {  // xorshift32: each shake repeats its own swings on restart
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}
// Only the top 24 bits are used, which a float holds exactly, so the result is at least 0 and
// always below 1.
float Random01(uint32_t& s) {
    return static_cast<float>(NextRandom(s) >> 8) / static_cast<float>(1u << 24);
}
// Draws points in a cube until one falls inside the unit ball, so no direction is favoured as the
// cube's corners would be. Points very near the centre are refused because they are divided by
// their length.
Vector3 RandomDirection(uint32_t& s) {
    for (;;) {
        Vector3 v{Random01(s) * 2 - 1, Random01(s) * 2 - 1, Random01(s) * 2 - 1};
        float m = v.SqrMagnitude();
        if (m > 1e-4f && m <= 1) return v / std::sqrt(m);
    }
}

// Spherical interpolation that keeps going past the ends, so overshooting curves overshoot rotations.
void SlerpUnclamped(const float* a, const float* bIn, float t, float* out) {
    float b[4] = {bIn[0], bIn[1], bIn[2], bIn[3]};
    float d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    // A quaternion and its negative are the same rotation, so flipping one end picks the shorter
    // arc.
    if (d < 0) {
        for (float& v : b) v = -v;
        d = -d;
    }
    float wa = 1 - t, wb = t;
    // For nearly equal rotations sin(theta) is close to zero and would spoil the division, so the
    // plain linear weights stay; the normalising below makes up for the lost length.
    if (d < 0.9995f) {
        float theta = std::acos(d), s = std::sin(theta);
        wa = std::sin((1 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    float len = 0;
    for (int i = 0; i < 4; ++i) {
        out[i] = a[i] * wa + b[i] * wb;
        len += out[i] * out[i];
    }
    len = std::sqrt(len);
    if (len > 1e-8f)
        for (int i = 0; i < 4; ++i) out[i] /= len;
}

// Moves on to the next swing, which starts where the last one ended. Swing numbers run from 0 to
// swings - 1, and the last swing leads back to a zero offset.
void NextSwing(TweenRecord::ShakeState& s) {
    ++s.swing;
    s.swingFrom = s.swingTo;
    if (s.swing >= s.swings - 1) {
        s.swingTo = {};
        return;
    }
    if (s.swing == 0) {
        s.direction = RandomDirection(s.rng);
    } else {
        // Swing back the way it came, turned by up to `randomness` degrees about a random axis.
        Vector3 back = -s.direction;
        // The axis is perpendicular to `back`, so the direction turns by the full angle. When the
        // random direction is parallel to `back` the product is zero and the swing goes straight
        // back.
        Vector3 axis = Vector3::Cross(back, RandomDirection(s.rng)).Normalized();
        float angle = Random01(s.rng) * s.randomness;
        s.direction = axis == Vector3{} ? back : (Quaternion::AngleAxis(angle, axis) * back).Normalized();
    }
    // With 5 swings the strengths are 1, 0.75, 0.5 and 0.25 of the full one, and the fifth returns
    // to rest.
    float fade = s.fadeOut ? 1 - static_cast<float>(s.swing) / static_cast<float>(s.swings - 1) : 1;
    s.swingTo = s.direction * (s.strength * fade);
}

// Winds back to before the first swing and to the stored seed, so the same swings are drawn again.
// `swingFrom` needs no reset, as NextSwing overwrites it from `swingTo`.
void ResetShake(TweenRecord::ShakeState& s) {
    s.swing = -1;
    s.rng = s.seed;
    s.swingTo = {};
}

// The offset of a shake at `t` seconds into its round.
Vector3 ShakeOffset(TweenRecord& r, float t) {
    auto& s = r.shake;
    // A zero offset at the end puts the object back exactly where it started.
    if (r.duration <= 0 || t >= r.duration) return {};
    float swingLength = r.duration / static_cast<float>(s.swings);
    // With a duration of 1 s and 10 swings, t = 0.25 is halfway through swing 2. The upper bound
    // guards against rounding just before the end.
    int k = std::min(s.swings - 1, static_cast<int>(t / swingLength));
    // Swings can only be drawn forwards, so when time has gone back (a new round or a yoyo) they
    // are replayed from the seed.
    if (k < s.swing) ResetShake(s);
    while (s.swing < k) NextSwing(s);
    float f = (t - static_cast<float>(k) * swingLength) / swingLength;
    return Vector3::LerpUnclamped(s.swingFrom, s.swingTo, f);
}

}  // namespace

TweenManager::TweenManager(Engine& engine) : engine(engine) {
    active.reserve(ChunkSize);
}

// Defined here because destroying the chunks needs the full TweenRecord type.
TweenManager::~TweenManager() = default;

// The first call creates the manager as an engine service and registers it to run at the tween
// rank; later calls return that same one.
TweenManager& TweenManager::Of(Engine& engine) {
    if (auto* m = engine.Get<TweenManager>()) return *m;
    auto& m = engine.EmplaceService<TweenManager>(engine);
    engine.AddSystem(SystemRank::Tweens, &m);
    return m;
}

// The index must come from the pool, as it is not checked. Chunks stay where they are when the
// pool grows, so a record reference remains good while callbacks make new tweens.
TweenRecord& TweenManager::At(uint32_t index) const {
    return chunks[index >> ChunkBits][index & (ChunkSize - 1)];
}

TweenRecord* TweenManager::Find(const Tween& h) const {
    if (h.manager != this || h.generation == 0) return nullptr;
    if ((h.index >> ChunkBits) >= chunks.size()) return nullptr;
    // The slot may have been reused since the handle was made; only an equal generation proves it
    // is the same tween.
    TweenRecord& r = At(h.index);
    return r.generation == h.generation && r.Alive() ? &r : nullptr;
}

Tween TweenManager::HandleOf(uint32_t index) const {
    return Tween(const_cast<TweenManager*>(this), index, At(index).generation);
}

uint32_t TweenManager::Allocate() {
    if (freeList.empty()) {
        uint32_t base = static_cast<uint32_t>(chunks.size()) * ChunkSize;
        chunks.push_back(std::make_unique<TweenRecord[]>(ChunkSize));
        // Room for every record in both lists is reserved along with the chunk, so filling them
        // later does not allocate.
        freeList.reserve(chunks.size() * ChunkSize);
        active.reserve(chunks.size() * ChunkSize);
        // Pushed in reverse, so the lowest index is taken first.
        for (uint32_t i = ChunkSize; i-- > 0;) freeList.push_back(base + i);
    }
    uint32_t index = freeList.back();
    freeList.pop_back();
    TweenRecord& r = At(index);
    // The generation outlives the reset; otherwise old handles could match the new tween.
    uint32_t generation = r.generation;
    r = TweenRecord{};
    r.generation = generation;
    r.state = TweenRecord::State::Playing;
    // Run skips records whose start frame is the current one, which leaves the rest of this frame
    // for settings and for inserting into a sequence.
    r.startFrame = engine.GetTime().frameCount;
    active.push_back(index);
    return index;
}

// Stores the end value and the accessors only; the start value is read later by Begin. `count` can
// be at most 4, the size of the buffer in ApplyValue. Without a target the tween is not tied to
// any object's life.
Tween TweenManager::MakeValue(Identifiable* target, int count, bool slerp, const float* to, float duration,
                              TweenGetter get, TweenSetter set) {
    uint32_t index = Allocate();
    TweenRecord& r = At(index);
    r.kind = TweenRecord::Kind::Value;
    r.count = static_cast<uint8_t>(count);
    r.slerp = slerp;
    std::copy(to, to + count, r.to);
    r.duration = std::max(0.0f, duration);
    if (target) {
        r.hasTarget = true;
        r.target = target->Id();
    }
    r.getter = std::move(get);
    r.setter = std::move(set);
    return HandleOf(index);
}

// --- scene object shortcuts ---

Tween TweenManager::Move(SceneObject* o, Vector3 to, float duration) {
    return To(
        o, [](SceneObject& s) { return s.Position(); }, [](SceneObject& s, Vector3 v) { s.SetPosition(v); },
        to, duration);
}

Tween TweenManager::LocalMove(SceneObject* o, Vector3 to, float duration) {
    return To(
        o, [](SceneObject& s) { return s.LocalPosition(); },
        [](SceneObject& s, Vector3 v) { s.SetLocalPosition(v); }, to, duration);
}

Tween TweenManager::MakeAxis(SceneObject* o, int axis, bool world, float to, float duration) {
    auto get = [axis, world](SceneObject& s) {
        Vector3 p = world ? s.Position() : s.LocalPosition();
        return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
    };
    // The whole position is read again on each write and one component replaced, so tweens on
    // different axes of one object can run together.
    auto set = [axis, world](SceneObject& s, float v) {
        Vector3 p = world ? s.Position() : s.LocalPosition();
        (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = v;
        if (world)
            s.SetPosition(p);
        else
            s.SetLocalPosition(p);
    };
    return To(o, get, set, to, duration);
}

Tween TweenManager::MoveX(SceneObject* o, float to, float d) {
    return MakeAxis(o, 0, true, to, d);
}
Tween TweenManager::MoveY(SceneObject* o, float to, float d) {
    return MakeAxis(o, 1, true, to, d);
}
Tween TweenManager::MoveZ(SceneObject* o, float to, float d) {
    return MakeAxis(o, 2, true, to, d);
}
Tween TweenManager::LocalMoveX(SceneObject* o, float to, float d) {
    return MakeAxis(o, 0, false, to, d);
}
Tween TweenManager::LocalMoveY(SceneObject* o, float to, float d) {
    return MakeAxis(o, 1, false, to, d);
}
Tween TweenManager::LocalMoveZ(SceneObject* o, float to, float d) {
    return MakeAxis(o, 2, false, to, d);
}

Tween TweenManager::Rotate(SceneObject* o, Vector3 eulerTo, float duration, RotateMode mode) {
    // Full angles are blended as three separate numbers, the shortest way as quaternions through
    // SlerpUnclamped.
    if (mode == RotateMode::FullAngle)
        return To(
            o, [](SceneObject& s) { return s.EulerAngles(); },
            [](SceneObject& s, Vector3 e) { s.SetEulerAngles(e); }, eulerTo, duration);
    return To(
        o, [](SceneObject& s) { return s.Rotation(); },
        [](SceneObject& s, Quaternion q) { s.SetRotation(q); }, Quaternion::Euler(eulerTo), duration);
}

Tween TweenManager::LocalRotate(SceneObject* o, Vector3 eulerTo, float duration, RotateMode mode) {
    if (mode == RotateMode::FullAngle)
        return To(
            o, [](SceneObject& s) { return s.LocalEulerAngles(); },
            [](SceneObject& s, Vector3 e) { s.SetLocalEulerAngles(e); }, eulerTo, duration);
    return To(
        o, [](SceneObject& s) { return s.LocalRotation(); },
        [](SceneObject& s, Quaternion q) { s.SetLocalRotation(q); }, Quaternion::Euler(eulerTo), duration);
}

Tween TweenManager::LocalScale(SceneObject* o, Vector3 to, float duration) {
    return To(
        o, [](SceneObject& s) { return s.LocalScale(); },
        [](SceneObject& s, Vector3 v) { s.SetLocalScale(v); }, to, duration);
}

Tween TweenManager::ShakePosition(SceneObject* o, float duration, float strength, int vibrato,
                                  float randomness, bool snapping, bool fadeOut) {
    // Borrows the local position getter and setter from LocalMove and then changes the kind. The
    // end value goes unused: Begin reads the rest position and each step adds an offset to it.
    Tween t = LocalMove(o, {}, duration);
    if (TweenRecord* r = Find(t)) {
        r->kind = TweenRecord::Kind::Shake;
        r->snapping = snapping;
        auto& s = r->shake;
        s.strength = strength;
        s.randomness = std::clamp(randomness, 0.0f, 180.0f);
        // Half a second at a vibrato of 10 makes 5 swings. Two is the least that shows anything,
        // one out and one back.
        s.swings = std::max(2, static_cast<int>(std::lround(duration * static_cast<float>(vibrato))));
        s.fadeOut = fadeOut;
        s.seed = engine.GetRandom().NextUInt() | 1u;  // xorshift needs a non-zero state
        ResetShake(s);
    }
    return t;
}

Tween TweenManager::TimeScale(float to, float duration) {
    Time* time = &engine.GetTime();
    // This tween has no target, and unless SetUpdate(true) is called it runs on the very game time
    // it is scaling.
    return To([time] { return time->timeScale; }, [time](float v) { time->timeScale = v; }, to, duration);
}

// The delay does all the waiting; there is no value to apply, and Finish runs the callback. Even
// with a delay of 0 it runs in a later frame, not inside this call.
Tween TweenManager::DelayedCall(float delay, TweenCallback callback, bool realTime) {
    uint32_t index = Allocate();
    TweenRecord& r = At(index);
    r.kind = TweenRecord::Kind::Call;
    r.delay = r.delayLeft = std::max(0.0f, delay);
    r.realTime = realTime;
    r.onComplete = std::move(callback);
    return HandleOf(index);
}

Sequence TweenManager::NewSequence() {
    uint32_t index = Allocate();
    At(index).kind = TweenRecord::Kind::Sequence;
    return Sequence(this, index, At(index).generation);
}

// --- running ---

void TweenManager::Run(Engine& e) {
    const Time& time = e.GetTime();
    const int64_t frame = time.frameCount;
    // While this is set, KillAll leaves compaction to the end of the pass, because removing
    // entries would shift the ones this loop has yet to reach.
    updating = true;
    // Tweens made during this pass (by callbacks) are appended and wait for the next frame.
    for (size_t i = 0; i < active.size(); ++i) {
        TweenRecord& r = At(active[i]);
        if (r.state != TweenRecord::State::Playing || r.parent != NoRecord || r.startFrame >= frame) continue;
        Step(r, r.realTime ? time.unscaledDeltaTime : time.deltaTime);
    }
    updating = false;
    Compact();
}

void TweenManager::Step(TweenRecord& r, float dt) {
    // A tween whose link or target is gone dies without its completion callback.
    if ((r.link && !Resolve(r.link)) || (r.hasTarget && !Resolve(r.target))) {
        MarkDead(r);
        return;
    }
    if (r.delayLeft > 0) {
        r.delayLeft -= dt;
        if (r.delayLeft > 0) return;
        // The part of the step beyond the delay counts as playing time: 0.010 s left and a step of
        // 0.016 s give the first round 0.006 s.
        dt = -r.delayLeft;
        r.delayLeft = 0;
    }
    if (!r.started) Begin(r);
    r.elapsed += dt;
    float total = r.Total();
    // A negative total marks an endless tween, which is never done by itself.
    bool done = total >= 0 && r.elapsed + EndEpsilon >= total;
    if (done) r.elapsed = total;
    if (!Evaluate(r, r.elapsed)) {
        MarkDead(r);
        return;
    }
    // The setter or a child's callback may have killed, paused or restarted the tween, so the
    // state is read again.
    if (done && r.state == TweenRecord::State::Playing) Finish(r);
}

// Runs once in a record's life: `started` survives Rewind, so restarts and later rounds keep the
// first start value. Calls and sequences have no getter.
void TweenManager::Begin(TweenRecord& r) {
    r.started = true;
    if (r.kind == TweenRecord::Kind::Shake) ResetShake(r.shake);
    if (r.getter) r.getter(r.hasTarget ? Resolve(r.target) : nullptr, r.from);
}

// Places the tween at `t` seconds of its whole run, delay excluded. False means that a target is
// gone and the caller must drop the tween.
bool TweenManager::Evaluate(TweenRecord& r, float t) {
    switch (r.kind) {
        case TweenRecord::Kind::Call:
            return true;
        case TweenRecord::Kind::Sequence:
            return EvaluateSequence(r, t);
        case TweenRecord::Kind::Value:
        case TweenRecord::Kind::Shake:
            break;
    }
    if (r.duration <= 0) return ApplyValue(r, 0);
    float total = r.Total();
    // With rounds of 2 s, t = 5 is 1 s into round 2, counting from 0.
    int round = static_cast<int>(std::floor(t / r.duration));
    float local = t - static_cast<float>(round) * r.duration;
    // At the very end the division points to a round that does not exist. For 3 rounds of 2 s, t =
    // 6 would give round 3 at 0 instead of round 2 at 2.
    if (total >= 0 && t >= total) {
        round = r.loops - 1;
        local = r.duration;
    }
    // Odd rounds run backwards, so a yoyo of 2 rounds ends on its start value.
    if (r.loopType == LoopType::Yoyo && (round & 1)) local = r.duration - local;
    return ApplyValue(r, local);
}

bool TweenManager::ApplyValue(TweenRecord& r, float local) {
    Identifiable* target = nullptr;
    if (r.hasTarget && !(target = Resolve(r.target))) return false;
    float out[4];
    if (r.kind == TweenRecord::Kind::Shake) {
        Vector3 off = ShakeOffset(r, local);
        out[0] = r.from[0] + off.x;
        out[1] = r.from[1] + off.y;
        out[2] = r.from[2] + off.z;
    } else {
        // A zero duration counts as full progress, which avoids a division by zero and goes
        // straight to the end value.
        float e = Gv::Evaluate(r.ease, r.duration > 0 ? local / r.duration : 1.0f);
        if (r.slerp)
            SlerpUnclamped(r.from, r.to, e, out);
        else
            for (int i = 0; i < r.count; ++i) out[i] = r.from[i] + (r.to[i] - r.from[i]) * e;
    }
    // Rounding the parts of a quaternion would ruin the rotation, so snapping skips it.
    if (r.snapping && !r.slerp)
        for (int i = 0; i < r.count; ++i) out[i] = std::round(out[i]);
    r.setter(target, out);
    return true;
}

// Brings each child to the sequence's time `t`. `passDone` marks children that have ended in this
// round, so their callbacks run once per round and their end value is not written again.
bool TweenManager::EvaluateSequence(TweenRecord& r, float t) {
    const float length = r.duration;
    int round = 0;
    float s = 0;
    if (length > 0) {
        round = static_cast<int>(std::floor(t / length));
        s = t - static_cast<float>(round) * length;
        float total = r.Total();
        if (total >= 0 && t >= total) {
            round = r.loops - 1;
            s = length;
        }
    }
    // Crossing into a new round: finish the tweens the old one left behind, then start from the top.
    for (int pass = round != r.lastRound ? 0 : 1; pass < 2; ++pass) {
        // The first pass runs only when the round has changed and plays to the end of the old one;
        // the second goes to the current time.
        float at = pass == 0 ? length : s;
        for (uint32_t c = r.firstChild; c != NoRecord; c = At(c).nextSibling) {
            TweenRecord& ch = At(c);
            if (ch.passDone || at < ch.offset) continue;
            // One lost target ends the whole sequence, since false makes the caller mark it dead.
            if (ch.hasTarget && !Resolve(ch.target)) return false;
            if (!ch.started) Begin(ch);
            float local = at - ch.offset, total = ch.Total();
            bool end = local + EndEpsilon >= total;
            if (!Evaluate(ch, end ? total : local)) return false;
            if (end) {
                ch.passDone = true;
                if (ch.onComplete) {
                    ch.onComplete();
                    if (r.state != TweenRecord::State::Playing)
                        return true;  // the callback stopped the sequence
                }
            }
        }
        if (pass == 0) {
            // Cleared only after the old round is complete, so that all children can play in the
            // new one.
            for (uint32_t c = r.firstChild; c != NoRecord; c = At(c).nextSibling) At(c).passDone = false;
            r.lastRound = round;
        }
    }
    return true;
}

void TweenManager::Finish(TweenRecord& r) {
    // Set before the callback so that a Restart inside it is not overwritten: the state is then
    // Playing again and the check below keeps the tween.
    r.state = TweenRecord::State::Completed;
    if (r.onComplete) r.onComplete();
    if (r.state == TweenRecord::State::Completed && r.autoKill) MarkDead(r);
}

void TweenManager::Rewind(TweenRecord& r) {
    r.elapsed = 0;
    r.delayLeft = r.delay;
    // Must match round 0, or the Evaluate below would first finish a round and run child
    // callbacks.
    r.lastRound = 0;
    for (uint32_t c = r.firstChild; c != NoRecord; c = At(c).nextSibling) At(c).passDone = false;
    if (r.kind == TweenRecord::Kind::Shake) ResetShake(r.shake);
    r.state = TweenRecord::State::Playing;
    r.startFrame = engine.GetTime().frameCount;
    // A tween that never began has no start value to apply, and one with a delay keeps its present
    // value during the wait.
    if (r.started && r.delay <= 0 && !Evaluate(r, 0)) MarkDead(r);
}

void TweenManager::KillRecord(TweenRecord& r, bool complete) {
    if (!r.Alive() || r.parent != NoRecord) return;
    if (complete) CompleteRecord(r);
    // Does nothing if completing has already marked the record dead.
    MarkDead(r);
}

void TweenManager::CompleteRecord(TweenRecord& r) {
    if (!r.Alive() || r.parent != NoRecord || r.state == TweenRecord::State::Completed) return;
    if ((r.link && !Resolve(r.link)) || (r.hasTarget && !Resolve(r.target))) {
        MarkDead(r);
        return;
    }
    r.delayLeft = 0;
    // A tween completed during its delay has yet to read its start value, which shakes and
    // snapping-free blends alike build on.
    if (!r.started) Begin(r);
    // An endless tween completes the round it is in.
    if (r.loops < 0) r.loops = r.duration > 0 ? static_cast<int>(std::floor(r.elapsed / r.duration)) + 1 : 1;
    // An endless tween 5 s into rounds of 2 s now has 3 rounds and so jumps to 6 s.
    r.elapsed = r.Total();
    if (!Evaluate(r, r.elapsed)) {
        MarkDead(r);
        return;
    }
    if (r.Alive()) Finish(r);
}

// Makes all handles stale at once but keeps the callables until Compact, because one of them may
// be running right now. Generation 0 means no tween, so the counter skips it.
void TweenManager::MarkDead(TweenRecord& r) {
    if (!r.Alive()) return;
    r.state = TweenRecord::State::Dead;
    if (++r.generation == 0) r.generation = 1;
    for (uint32_t c = r.firstChild; c != NoRecord; c = At(c).nextSibling) MarkDead(At(c));
    // Children leave together with their sequence, so only top-level records are counted.
    if (r.parent == NoRecord) ++pendingDrops;
}

void TweenManager::Compact() {
    if (pendingDrops == 0) return;
    size_t w = 0;
    for (uint32_t index : active) {
        TweenRecord& r = At(index);
        if (r.parent != NoRecord) continue;  // moved into a sequence
        if (r.state != TweenRecord::State::Dead) {
            active[w++] = index;
            continue;
        }
        // Free the record and its children; callbacks drop what they captured.
        for (uint32_t c = index; c != NoRecord;) {
            TweenRecord& x = At(c);
            // From the sequence the walk goes to its first child and then along the siblings. A
            // plain tween has no children, so it ends after one record.
            uint32_t next = c == index ? x.firstChild : x.nextSibling;
            x.getter.Reset();
            x.setter.Reset();
            x.onComplete.Reset();
            x.state = TweenRecord::State::Free;
            freeList.push_back(c);
            c = next;
        }
    }
    active.resize(w);
    pendingDrops = 0;
}

void TweenManager::KillAll(bool complete) {
    // The count is taken first, so tweens made by completion callbacks survive. The second bound
    // covers a callback that itself calls KillAll and shortens the list.
    size_t n = active.size();
    for (size_t i = 0; i < n && i < active.size(); ++i) KillRecord(At(active[i]), complete);
    if (!updating) Compact();
}

// Counts a sequence as one and includes paused and kept tweens; dead records awaiting Compact are
// left out.
int TweenManager::ActiveCount() const {
    int n = 0;
    for (uint32_t index : active) {
        const TweenRecord& r = At(index);
        n += r.parent == NoRecord && r.Alive();
    }
    return n;
}

}  // namespace Gv
