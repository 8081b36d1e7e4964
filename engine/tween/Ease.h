#pragma once
// Easing curves: Penner's functions mapping progress 0..1 to eased progress (0 -> 0, 1 -> 1).
namespace Gv {

/// The curves. Stored in data as numbers: append new curves at the end only.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
    Count
};

/// The curve a tween gets unless it is given another.
inline constexpr Ease DefaultEase = Ease::OutQuad;

/// Overshoot of the back curves (about 10% past the end for out-back).
inline constexpr float BackOvershoot = 1.70158f;

/// Eased progress for progress `t` (0..1). Back and elastic curves leave 0..1 on the way.
float Evaluate(Ease ease, float t);

/// The curve's name as written in code ("OutBack"), for logs and errors.
const char* EaseName(Ease ease);

}  // namespace Gv
