#pragma once
// The tween manager: makes tweens and sequences, keeps them in a pool and advances them once per
// frame in the engine's Tweens phase, with the game step (or the real step for real-time tweens).
//
//   auto& tweens = Gv::TweenManager::Of(engine);
//   tweens.LocalScale(marker, {1.3f, 1.3f, 1.3f}, 0.3f);
//   Gv::Sequence s = tweens.NewSequence();
//   s.Insert(0, tweens.To(group, &GetAlpha, &SetAlpha, 1.0f, 0.2f).SetEase(Gv::Ease::Linear));
//   s.OnComplete([this] { OnShown(); });
//
// A tween made during a frame starts counting time in the next frame's Tweens phase; its start
// value is read when its delay is over. A tween bound to a target (any Identifiable) is killed
// quietly, without its callback, once the target is destroyed; the target is never touched then.
// Main thread only.
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace Gv {

class SceneObject;
struct TweenRecord;

/// Reads the animated value of a target into floats / writes it back from floats.
using TweenGetter = InlineFunction<void(Identifiable* target, float* out), 40>;
using TweenSetter = InlineFunction<void(Identifiable* target, const float* in), 40>;

/// How a value type maps onto the float slots a tween interpolates.
template <typename V>
struct TweenValue;
template <>
struct TweenValue<float> {
    static constexpr int Count = 1;
    static void Pack(float v, float* o) { o[0] = v; }
    static float Unpack(const float* i) { return i[0]; }
};
template <>
struct TweenValue<Vector2> {
    static constexpr int Count = 2;
    static void Pack(Vector2 v, float* o) {
        o[0] = v.x;
        o[1] = v.y;
    }
    static Vector2 Unpack(const float* i) { return {i[0], i[1]}; }
};
template <>
struct TweenValue<Vector3> {
    static constexpr int Count = 3;
    static void Pack(Vector3 v, float* o) {
        o[0] = v.x;
        o[1] = v.y;
        o[2] = v.z;
    }
    static Vector3 Unpack(const float* i) { return {i[0], i[1], i[2]}; }
};
template <>
struct TweenValue<Color> {
    static constexpr int Count = 4;
    static void Pack(Color v, float* o) {
        o[0] = v.r;
        o[1] = v.g;
        o[2] = v.b;
        o[3] = v.a;
    }
    static Color Unpack(const float* i) { return {i[0], i[1], i[2], i[3]}; }
};
/// Quaternions turn the shortest way (spherical interpolation).
template <>
struct TweenValue<Quaternion> {
    static constexpr int Count = 4;
    static void Pack(Quaternion v, float* o) {
        o[0] = v.x;
        o[1] = v.y;
        o[2] = v.z;
        o[3] = v.w;
    }
    static Quaternion Unpack(const float* i) { return {i[0], i[1], i[2], i[3]}; }
};

class TweenManager : public System {
public:
    TweenManager(Engine& engine);
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    /// The engine's tween manager, made and added to the Tweens phase on first use.
    static TweenManager& Of(Engine& engine);

    // --- generic tweens ---
    /// Tweens a value of `target` from its current value (read by `get(T&)`) to `to` over
    /// `duration` seconds, writing it with `set(T&, V)`. V is float, Vector2, Vector3, Color or
    /// Quaternion. The callables are kept inline (small captures only). A null target gives an
    /// empty handle. Widget modules wrap this once per property (opacity, anchored position...).
    template <typename T, typename V, typename Get, typename Set>
    Tween To(T* target, Get get, Set set, V to, float duration) {
        static_assert(std::is_base_of_v<Identifiable, T>, "a tween target is an Identifiable");
        if (!target) return {};
        using Tr = TweenValue<V>;
        float packed[4] = {};
        Tr::Pack(to, packed);
        return MakeValue(
            target, Tr::Count, std::is_same_v<V, Quaternion>, packed, duration,
            TweenGetter([get](Identifiable* t, float* out) { Tr::Pack(get(*static_cast<T*>(t)), out); }),
            TweenSetter(
                [set](Identifiable* t, const float* in) { set(*static_cast<T*>(t), Tr::Unpack(in)); }));
    }
    /// The same without a target: `get()` and `set(V)` must stay valid while the tween runs.
    template <typename V, typename Get, typename Set>
    Tween To(Get get, Set set, V to, float duration) {
        using Tr = TweenValue<V>;
        float packed[4] = {};
        Tr::Pack(to, packed);
        return MakeValue(nullptr, Tr::Count, std::is_same_v<V, Quaternion>, packed, duration,
                         TweenGetter([get](Identifiable*, float* out) { Tr::Pack(get(), out); }),
                         TweenSetter([set](Identifiable*, const float* in) { set(Tr::Unpack(in)); }));
    }

    // --- scene object transforms (positions and scales in the object's own parent space unless "world") ---
    Tween Move(SceneObject* object, Vector3 worldTo, float duration);
    Tween LocalMove(SceneObject* object, Vector3 to, float duration);
    /// One axis of the world (Move*) or local (LocalMove*) position; the other two stay live.
    Tween MoveX(SceneObject* object, float to, float duration);
    Tween MoveY(SceneObject* object, float to, float duration);
    Tween MoveZ(SceneObject* object, float to, float duration);
    Tween LocalMoveX(SceneObject* object, float to, float duration);
    Tween LocalMoveY(SceneObject* object, float to, float duration);
    Tween LocalMoveZ(SceneObject* object, float to, float duration);
    /// Rotation to Euler angles (degrees), world or local.
    Tween Rotate(SceneObject* object, Vector3 eulerTo, float duration,
                 RotateMode mode = RotateMode::Shortest);
    Tween LocalRotate(SceneObject* object, Vector3 eulerTo, float duration,
                      RotateMode mode = RotateMode::Shortest);
    Tween LocalScale(SceneObject* object, Vector3 to, float duration);
    /// Shakes the local position about where it is for `duration` seconds and puts it back there.
    /// `strength`: largest offset in units; `vibrato`: direction changes per second; `randomness`:
    /// degrees (0..180) by which each swing may turn away from straight back; `snapping` rounds to
    /// whole units; `fadeOut` shrinks the swings to nothing by the end. Swings are straight moves at
    /// even speed: SetEase does not apply to a shake.
    Tween ShakePosition(SceneObject* object, float duration, float strength = 1, int vibrato = 10,
                        float randomness = 90, bool snapping = false, bool fadeOut = true);

    /// The engine's global time scale to `to` over `duration` (game time unless SetUpdate(true)).
    Tween TimeScale(float to, float duration);

    /// Runs `callback` after `delay` seconds of game time, or of real time with `realTime`.
    Tween DelayedCall(float delay, TweenCallback callback, bool realTime = false);

    /// A new, empty sequence, playing.
    Sequence NewSequence();

    /// Kills every tween and sequence; with `complete` each first jumps to its end and runs its callback.
    void KillAll(bool complete = false);
    /// Top-level tweens and sequences alive (active in the IsActive sense).
    int ActiveCount() const;

    /// Advances every playing tween by this frame's step (the engine calls it in Phase::Tweens).
    void Run(Engine& engine) override;

private:
    friend class Tween;
    friend class Sequence;

    Tween MakeValue(Identifiable* target, int count, bool slerp, const float* to, float duration,
                    TweenGetter get, TweenSetter set);
    Tween MakeAxis(SceneObject* object, int axis, bool world, float to, float duration);
    uint32_t Allocate();
    TweenRecord& At(uint32_t index) const;
    TweenRecord* Find(const Tween& handle) const;  // the live record of a handle, or null
    Tween HandleOf(uint32_t index) const;

    void Step(TweenRecord& r, float dt);
    void Begin(TweenRecord& r);
    bool Evaluate(TweenRecord& r, float t);  // false when a target is gone
    bool EvaluateSequence(TweenRecord& r, float t);
    bool ApplyValue(TweenRecord& r, float roundTime);
    void Finish(TweenRecord& r);
    void Rewind(TweenRecord& r);
    void KillRecord(TweenRecord& r, bool complete);
    void CompleteRecord(TweenRecord& r);  // jump to the end and run the callback; discarded unless kept
    void MarkDead(TweenRecord& r);
    void Compact();

    Engine& engine;
    std::vector<std::unique_ptr<TweenRecord[]>> chunks;  // records never move: callbacks may add tweens
    std::vector<uint32_t> freeList;
    std::vector<uint32_t> active;  // top-level records in creation order
    uint32_t pendingDrops = 0;     // dead or moved-into-a-sequence records still listed in `active`
    bool updating = false;
};

}  // namespace Gv
