#pragma once
// A keyframed clip: local positions and rotations of named objects below the animated object, over
// `length` seconds, looping or not. Stored as JSON under assets/ ("Animations/SoldierRun"):
//   {"type": "AnimationClip", "length": 0.8, "loop": true,
//    "curves": [{"path": "Hips/LegL", "rotations": [{"time": 0, "value": [30, 0, 0]}, ...],
//                                     "positions": [{"time": 0, "value": [0, 1, 0]}, ...]}]}
// Rotations are Euler degrees (or [x, y, z, w]); keys are in time order. "" is the animated object.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/Reflection.h"

namespace Gv {

struct PositionKey {
    GRAVELIN_RECORD(PositionKey)
    float time = 0;  // seconds from the clip's start
    Vector3 value;
    static void Reflect(TypeBuilder<PositionKey>& t) {
        t.Field("time", &PositionKey::time).Field("value", &PositionKey::value);
    }
};

struct RotationKey {
    GRAVELIN_RECORD(RotationKey)
    float time = 0;
    Quaternion value;
    static void Reflect(TypeBuilder<RotationKey>& t) {
        t.Field("time", &RotationKey::time).Field("value", &RotationKey::value);
    }
};

/// What turning from one rotation key to the next needs apart from the time between them.
struct RotationSpan {
    Quaternion to;  // the next key's value, on the same side of the sphere as this key's
    float angle = 0, sinAngle = 0;
    bool lerp = false;  // the keys are so close that they are blended straight
};

/// The keys of one object; either list may be empty.
struct ClipCurve {
    GRAVELIN_RECORD(ClipCurve)
    std::string path;
    std::vector<PositionKey> positions;
    std::vector<RotationKey> rotations;
    /// One per pair of neighbouring rotation keys, made when the clip loads (Prepare); without them
    /// sampling works the same out from the keys each time.
    std::vector<RotationSpan> rotationSpans;
    static void Reflect(TypeBuilder<ClipCurve>& t) {
        t.Field("path", &ClipCurve::path)
            .Field("positions", &ClipCurve::positions)
            .Field("rotations", &ClipCurve::rotations);
    }
};

struct AnimationClip {
    GRAVELIN_RECORD(AnimationClip)
    float length = 1;  // seconds
    bool loop = false;
    std::vector<ClipCurve> curves;

    static void Reflect(TypeBuilder<AnimationClip>& t) {
        t.Field("length", &AnimationClip::length)
            .Field("loop", &AnimationClip::loop)
            .Field("curves", &AnimationClip::curves);
    }

    /// Loads "<path>.json" and checks it (positive length, keys in time order); errors name the file.
    static Loaded<std::shared_ptr<AnimationClip>> LoadAsset(class Resources& r, const std::string& path);
    /// Checks a clip built in code; returns "" or what is wrong.
    std::string Validate() const;
    /// Works out what sampling needs that does not change with time (the rotation spans).
    void Prepare();

    /// The clip time for `time` seconds of playing: wrapped when looping, held at the end when not.
    float ClipTime(float time) const;
    /// Sampled values of one curve at clip time `t` (between keys: lerp / slerp; outside: the end keys).
    /// `hint` is the key the last sample of the same curve started from (0 at first); it is updated.
    static Vector3 SamplePosition(const ClipCurve& curve, float t, size_t& hint);
    static Quaternion SampleRotation(const ClipCurve& curve, float t, size_t& hint);
};

}  // namespace Gv
