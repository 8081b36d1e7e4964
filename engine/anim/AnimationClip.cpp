#include "engine/anim/AnimationClip.h"

#include <cmath>

#include "engine/data/Resources.h"

namespace Gv {

namespace {
template <typename Key>
std::string CheckKeys(const std::vector<Key>& keys, const std::string& where) {
    for (size_t i = 0; i < keys.size(); ++i) {
        if (!std::isfinite(keys[i].time) || keys[i].time < 0)
            return where + "[" + std::to_string(i) + "].time: expected a time of 0 or more";
        if (i > 0 && keys[i].time < keys[i - 1].time)
            return where + "[" + std::to_string(i) + "].time: keys must be in time order";
    }
    return "";
}

// Index of the last key at or before t (keys non-empty, t past the first key). `hint` is where the
// last search ended: a playing clip's time moves on by less than a key most frames, so the key there
// or the next one is tried before searching.
template <typename Key>
size_t KeyBefore(const std::vector<Key>& keys, float t, size_t hint) {
    const size_t last = keys.size() - 1;
    for (size_t i = hint; i < last && i <= hint + 1; ++i)
        if (keys[i].time <= t && keys[i + 1].time > t) return i;
    size_t lo = 0, hi = last;
    while (lo < hi) {
        size_t mid = (lo + hi + 1) / 2;
        if (keys[mid].time <= t)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}
}  // namespace

Loaded<std::shared_ptr<AnimationClip>> AnimationClip::LoadAsset(Resources& r, const std::string& path) {
    auto clip = r.LoadRecord<AnimationClip>(path);
    if (!clip) return clip;
    if (std::string bad = (*clip)->Validate(); !bad.empty()) return LoadFailure{path + ".json", "", "", bad};
    (*clip)->Prepare();
    return clip;
}

std::string AnimationClip::Validate() const {
    if (!std::isfinite(length) || length <= 0) return "length: expected a length above 0 seconds";
    for (size_t i = 0; i < curves.size(); ++i) {
        std::string at = "curves[" + std::to_string(i) + "]";
        if (auto e = CheckKeys(curves[i].positions, at + ".positions"); !e.empty()) return e;
        if (auto e = CheckKeys(curves[i].rotations, at + ".rotations"); !e.empty()) return e;
    }
    return "";
}

// The parts of Quaternion::Slerp that depend on the two keys alone, worked out the same way, so that a
// prepared span turns exactly as Slerp would.
void AnimationClip::Prepare() {
    for (ClipCurve& c : curves) {
        c.rotationSpans.clear();
        for (size_t i = 0; i + 1 < c.rotations.size(); ++i) {
            Quaternion a = c.rotations[i].value, b = c.rotations[i + 1].value;
            float d = Quaternion::Dot(a, b);
            if (d < 0) {
                b = {-b.x, -b.y, -b.z, -b.w};
                d = -d;
            }
            RotationSpan span{b, 0, 0, d > 0.9995f};
            if (!span.lerp) {
                span.angle = std::acos(d);
                span.sinAngle = std::sin(span.angle);
            }
            c.rotationSpans.push_back(span);
        }
    }
}

float AnimationClip::ClipTime(float time) const {
    if (time <= 0) return 0;
    if (!loop) return std::min(time, length);
    return std::fmod(time, length);
}

namespace {
// The value at time t between the keys around it; the end values hold outside the keys. `blend` gets
// the index of the key before t.
template <typename Key, typename Blend>
auto SampleKeys(const std::vector<Key>& keys, float t, size_t& hint, Blend blend)
    -> std::decay_t<decltype(keys.front().value)> {
    if (keys.empty()) return {};
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    size_t i = hint = KeyBefore(keys, t, hint);
    const auto& a = keys[i];
    const auto& b = keys[i + 1];
    float span = b.time - a.time;
    return span > 0 ? blend(i, (t - a.time) / span) : b.value;
}
}  // namespace

Vector3 AnimationClip::SamplePosition(const ClipCurve& curve, float t, size_t& hint) {
    const auto& keys = curve.positions;
    return SampleKeys(keys, t, hint,
                      [&](size_t i, float u) { return Vector3::Lerp(keys[i].value, keys[i + 1].value, u); });
}

Quaternion AnimationClip::SampleRotation(const ClipCurve& curve, float t, size_t& hint) {
    const auto& keys = curve.rotations;
    const bool prepared = curve.rotationSpans.size() + 1 == keys.size();
    return SampleKeys(keys, t, hint, [&](size_t i, float u) {
        const Quaternion a = keys[i].value;
        if (!prepared) return Quaternion::Slerp(a, keys[i + 1].value, u);
        const RotationSpan& s = curve.rotationSpans[i];
        u = Mathf::Clamp01(u);
        if (s.lerp) return Quaternion::Lerp(a, s.to, u);
        float wa = std::sin((1 - u) * s.angle) / s.sinAngle, wb = std::sin(u * s.angle) / s.sinAngle;
        return Quaternion{a.x * wa + s.to.x * wb, a.y * wa + s.to.y * wb, a.z * wa + s.to.z * wb,
                          a.w * wa + s.to.w * wb}
            .Normalized();
    });
}

}  // namespace Gv
