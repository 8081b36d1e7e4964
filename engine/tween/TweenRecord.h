#pragma once
// One pooled tween, delayed call or sequence. Internal to the tween manager.
#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/tween/TweenManager.h"

namespace Gv {

inline constexpr uint32_t NoRecord = UINT32_MAX;

struct TweenRecord {
    enum class State : uint8_t { Free, Playing, Paused, Completed, Dead };
    enum class Kind : uint8_t { Value, Shake, Call, Sequence };

    uint32_t generation = 1;  // bumped whenever the record dies; handles compare against it
    State state = State::Free;
    Kind kind = Kind::Value;
    Ease ease = DefaultEase;
    LoopType loopType = LoopType::Restart;
    bool realTime = false;
    bool autoKill = true;
    bool snapping = false;
    bool slerp = false;
    bool started = false;   // start value read (delay over)
    bool passDone = false;  // in a sequence: reached its end in the current round of the sequence
    uint8_t count = 0;      // float slots animated
    int loops = 1;          // -1: endless
    float duration = 0;     // one round
    float delay = 0;
    float delayLeft = 0;
    float elapsed = 0;
    int64_t startFrame = 0;  // the frame it was made or restarted in: it counts from the next one
    bool hasTarget = false;
    ObjectId target;
    ObjectId link;
    float from[4] = {};
    float to[4] = {};
    TweenGetter getter;
    TweenSetter setter;
    TweenCallback onComplete;

    // Sequences: children in insertion order; a child knows its parent and its start on the timeline.
    uint32_t parent = NoRecord;
    uint32_t firstChild = NoRecord;
    uint32_t lastChild = NoRecord;
    uint32_t nextSibling = NoRecord;
    float offset = 0;
    int lastRound = 0;

    // Shakes: the current swing runs from `swingFrom` to `swingTo` (offsets from `from`).
    struct ShakeState {
        float strength = 0;
        float randomness = 0;
        int swings = 0;  // swings in the whole shake; the last one returns to the start
        int swing = -1;  // current swing
        bool fadeOut = true;
        uint32_t seed = 0;
        uint32_t rng = 0;
        Vector3 direction;
        Vector3 swingFrom, swingTo;
    } shake;

    /// Playing time of all rounds; negative for endless.
    float Total() const { return loops < 0 ? -1.0f : duration * static_cast<float>(loops); }
    bool Alive() const { return state != State::Free && state != State::Dead; }
};

}  // namespace Gv
