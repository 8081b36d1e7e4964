#pragma once
// Handles to running tweens and sequences. A handle is an index plus a generation into the tween
// manager's pool: once its tween is killed (or completes and is discarded) the handle reads as
// inactive and every call on it does nothing, even after the record is reused.
#include <cstdint>

#include "engine/tween/Ease.h"
#include "engine/tween/InlineFunction.h"

namespace Gv {

class Identifiable;
class TweenManager;

/// How a looping tween starts its next round: jump back to the start, or run backwards.
enum class LoopType { Restart, Yoyo };

/// How a rotation tween turns: the shortest way to the end orientation, or through the full
/// Euler angles given (a target of -360 about z is a whole turn, not none).
enum class RotateMode { Shortest, FullAngle };

/// A callback run by a tween: kept inline, never allocates (see InlineFunction).
using TweenCallback = InlineFunction<void(), 48>;

class Tween {
public:
    Tween() = default;

    /// From creation until it is killed, or until it completes unless kept (SetAutoKill(false)).
    /// Paused and kept-after-completion tweens are active.
    bool IsActive() const;
    /// Active, not paused and not yet complete.
    bool IsPlaying() const;
    /// Ran to its end (only observable on a kept tween).
    bool IsComplete() const;

    // Settings. Call them right after making the tween (for tweens that go into a sequence: before
    // inserting them). Each returns the handle for chaining.
    /// Easing curve (DefaultEase unless set).
    Tween& SetEase(Ease ease);
    /// Seconds to wait before the first round starts; the start value is read when it ends.
    Tween& SetDelay(float seconds);
    /// Rounds to run: 1 by default, -1 for endless.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// Real time (true) ignores the engine's time scale; game time (false) is the default.
    Tween& SetUpdate(bool realTime);
    /// false keeps the tween after it completes, so that it can be restarted.
    Tween& SetAutoKill(bool autoKill);
    /// Rounds every animated value to whole units.
    Tween& SetSnapping(bool snapping);
    /// Kills the tween quietly (no callback) once `owner` is destroyed; for tweens whose callback
    /// talks to an object other than their target.
    Tween& SetLink(const Identifiable* owner);
    /// Runs once each time the tween completes (not when it is killed without completing).
    Tween& OnComplete(TweenCallback callback);

    // Control.
    void Play();
    void Pause();
    /// Rewinds to the start (applying the start values if it had begun) and plays again; also
    /// replays a kept, completed tween.
    void Restart();
    /// Stops the tween. With `complete`, it first jumps to its end value and runs its callback.
    void Kill(bool complete = false);
    /// Same as Kill(true) for a tween that is discarded on completion.
    void Complete();

    /// Length of one round in seconds (for a sequence: the end of its latest tween).
    float Duration() const;
    /// Seconds played since the start, delay excluded, across rounds.
    float Elapsed() const;

    bool operator==(const Tween&) const = default;

protected:
    friend class TweenManager;
    friend class Sequence;
    Tween(TweenManager* m, uint32_t i, uint32_t g) : manager(m), index(i), generation(g) {}

    TweenManager* manager = nullptr;
    uint32_t index = 0;
    uint32_t generation = 0;  // 0: no tween
};

/// Tweens placed on one timeline. A sequence lasts as long as its latest-ending tween and has one
/// completion callback. The tweens inside are driven by it: they cannot be killed or paused on
/// their own. Each inserted tween reads its start value when the sequence first reaches it.
/// Looping sequences always restart (a yoyo sequence restarts too).
class Sequence : public Tween {
public:
    Sequence() = default;

    /// Places `tween` (fresh, not in another sequence) to start at `atSeconds` on the timeline,
    /// after its own delay.
    Sequence& Insert(float atSeconds, Tween tween);
    /// Places `tween` at the current end of the sequence.
    Sequence& Append(Tween tween);

private:
    friend class TweenManager;
    Sequence(TweenManager* m, uint32_t i, uint32_t g) : Tween(m, i, g) {}
};

}  // namespace Gv
