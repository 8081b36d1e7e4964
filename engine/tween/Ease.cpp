/*
 * Turns linear progress into eased progress with one closed formula per curve and no state kept
 * between calls. Evaluate pins both ends first and then switches on the curve; most in-out shapes
 * come from passing the in curve to InOut, and the bounce shapes from mirroring OutBounce. The
 * enum values also index the table in EaseName, so the two must keep the same order.
 */
#include "engine/tween/Ease.h"

#include <cmath>

#include "engine/core/Math.h"

namespace Gv {
namespace {

// Four parabolas of equal steepness, each shifted to its own centre. Since n equals d * d, the
// first reaches 1 at t = 1 / d, and the added constants bring the later ones to 1 at their edges
// too. For t = 0.5 the second applies: t becomes about -0.045 and the result about 0.766.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// In-out from an in curve: the first half runs the curve at double speed, the second mirrors it.
template <typename In>
float InOut(float t, In in) {
    // With a squaring curve, t = 0.75 gives in(0.5) = 0.25 and so 1 - 0.125 = 0.875.
    return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

float Power(float t, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    // Both ends are returned exactly because some formulas miss them: InExpo would give about
    // 0.001 at 0.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    constexpr float s = BackOvershoot;
    constexpr float elasticPeriod = 0.3f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * Pi / 2);
        case Ease::OutSine:
            return std::sin(t * Pi / 2);
        case Ease::InOutSine:
            return -(std::cos(Pi * t) - 1) / 2;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            return InOut(t, [](float x) { return x * x; });
        case Ease::InCubic:
            return Power(t, 3);
        case Ease::OutCubic:
            return 1 - Power(1 - t, 3);
        case Ease::InOutCubic:
            return InOut(t, [](float x) { return Power(x, 3); });
        case Ease::InQuart:
            return Power(t, 4);
        case Ease::OutQuart:
            return 1 - Power(1 - t, 4);
        case Ease::InOutQuart:
            return InOut(t, [](float x) { return Power(x, 4); });
        case Ease::InQuint:
            return Power(t, 5);
        case Ease::OutQuint:
            return 1 - Power(1 - t, 5);
        case Ease::InOutQuint:
            return InOut(t, [](float x) { return Power(x, 5); });
        case Ease::InExpo:
            return std::pow(2.0f, 10 * (t - 1));
        case Ease::OutExpo:
            return 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            return InOut(t, [](float x) { return std::pow(2.0f, 10 * (x - 1)); });
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return InOut(t, [](float x) { return 1 - std::sqrt(1 - x * x); });
        case Ease::InBack:
            return t * t * ((s + 1) * t - s);
        case Ease::OutBack: {
            float u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
        case Ease::InOutBack: {
            // InOut halves the curve's output, so a larger overshoot goes in: the dip grows to
            // about 0.2 and halves back to about 0.1, as deep as InBack's.
            constexpr float s2 = s * 1.525f;
            return InOut(t, [](float x) { return x * x * ((s2 + 1) * x - s2); });
        }
        case Ease::InElastic: {
            // The quarter-period shift puts the sine at -1 when u is 0, so the curve lands on 1.
            float u = t - 1;
            return -std::pow(2.0f, 10 * u) * std::sin((u - elasticPeriod / 4) * 2 * Pi / elasticPeriod);
        }
        case Ease::OutElastic:
            return std::pow(2.0f, -10 * t) * std::sin((t - elasticPeriod / 4) * 2 * Pi / elasticPeriod) + 1;
        case Ease::InOutElastic: {
            // Penner's in-out elastic uses a longer period (0.3 x 1.5) over the doubled time.
            constexpr float p = elasticPeriod * 1.5f;
            float u = 2 * t - 1;
            // Both halves give 0.5 at u = 0, so they join without a jump.
            if (u < 0) return -0.5f * std::pow(2.0f, 10 * u) * std::sin((u - p / 4) * 2 * Pi / p);
            return 0.5f * std::pow(2.0f, -10 * u) * std::sin((u - p / 4) * 2 * Pi / p) + 1;
        }
        case Ease::InBounce:
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return InOut(t, [](float x) { return 1 - OutBounce(1 - x); });
        // Count is no curve; it ends up at the linear fallback below.
        case Ease::Count:
            break;
    }
    return t;
}

const char* EaseName(Ease ease) {
    static const char* const names[] = {
        "Linear",    "InSine",     "OutSine",    "InOutSine", "InQuad",    "OutQuad",    "InOutQuad",
        "InCubic",   "OutCubic",   "InOutCubic", "InQuart",   "OutQuart",  "InOutQuart", "InQuint",
        "OutQuint",  "InOutQuint", "InExpo",     "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
        "InOutCirc", "InBack",     "OutBack",    "InOutBack", "InElastic", "OutElastic", "InOutElastic",
        "InBounce",  "OutBounce",  "InOutBounce"};
    // Catches a missing or extra name, but not two swapped ones.
    static_assert(sizeof(names) / sizeof(names[0]) == static_cast<int>(Ease::Count));
    int i = static_cast<int>(ease);
    return i >= 0 && i < static_cast<int>(Ease::Count) ? names[i] : "?";
}

}  // namespace Gv
