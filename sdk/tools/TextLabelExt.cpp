#include "sdk/tools/TextLabelExt.h"

#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "sdk/tools/CompositeFormat.h"

namespace Quillfern::Tools {

namespace {

// Rounds down to a 32-bit integer, saturating out of range (NaN gives 0) instead of overflowing.
int32_t FloorToInt(float v) {
    if (std::isnan(v)) return 0;
    double f = std::floor(static_cast<double>(v));
    if (f <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (f >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(f);
}

float Lerp(float a, float b, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return a + (b - a) * t;
}

// The animation itself; its format has been checked, so every number it shows can be written.
Gv::Routine Roulette(Gv::UI::TextLabel& text, float startValue, float endValue, float duration, float delay,
                     std::function<void()> callback, std::string format) {
    // The routine may run on another component than the label: hold the label by handle.
    Gv::Handle<Gv::UI::TextLabel> label(&text);
    auto show = [&](int32_t n) {
        if (auto* l = label.Get()) l->SetText(CompositeFormat::Format(format, std::to_string(n)));
    };
    co_await Gv::WaitForSeconds{delay};
    show(FloorToInt(startValue));
    float currDuration = 0;
    while (currDuration < duration) {
        co_await Gv::NextFrame{};
        show(FloorToInt(Lerp(startValue, endValue, currDuration / duration)));
        if (!label) co_return;
        currDuration += label->GetEngine().GetTime().deltaTime;
    }
    if (!label) co_return;
    label->SetText(CompositeFormat::Format(format, static_cast<int64_t>(FloorToInt(endValue))));
    if (callback) callback();
}

}  // namespace

void TextLabelExt::RouletteTextFilling(Gv::UI::TextLabel& text, float startValue, float endValue,
                                       float duration, float delay, std::function<void()> callback,
                                       std::string format) {
    text.StartRoutine(RouletteTextFillingRoutine(text, startValue, endValue, duration, delay,
                                                 std::move(callback), std::move(format)));
}

Gv::Routine TextLabelExt::RouletteTextFillingRoutine(Gv::UI::TextLabel& text, float startValue,
                                                     float endValue, float duration, float delay,
                                                     std::function<void()> callback, std::string format) {
    CompositeFormat::Check(format);
    return Roulette(text, startValue, endValue, duration, delay, std::move(callback), std::move(format));
}

}  // namespace Quillfern::Tools
