#pragma once
// A counting animation for text labels: after a delay the label counts from one number to another
// over a time, one number per frame, each set into a format text, and ends on the end number.
#include <functional>
#include <string>

#include "engine/core/Routine.h"
#include "engine/ui/Text.h"

namespace Quillfern::Tools {

class TextLabelExt {
public:
    /// Starts the animation on the label itself, so it stops (without calling back) when the label is
    /// deactivated or destroyed. Times are seconds of game time; see RouletteTextFillingRoutine (a
    /// format it refuses is refused here too).
    static void RouletteTextFilling(Gv::UI::TextLabel& text, float startValue, float endValue, float duration,
                                    float delay, std::function<void()> callback, std::string format = "{0}");
    /// The animation as a routine, not started: waits `delay`; shows ⌊startValue⌋; then each frame,
    /// while the elapsed time is below `duration`, shows ⌊lerp(start, end, elapsed ÷ duration)⌋ and adds
    /// the frame's step; finally shows ⌊endValue⌋ and calls `callback` (may be empty). `format` is a
    /// composite format (CompositeFormat.h) whose {0} gets the number: as plain decimal text while
    /// counting, as an integer (its number format applied) for the end number. A format that is not
    /// understood throws std::invalid_argument here, before anything starts; once started, the
    /// animation always ends on the end number and calls back (unless the label goes first).
    static Gv::Routine RouletteTextFillingRoutine(Gv::UI::TextLabel& text, float startValue, float endValue,
                                                  float duration, float delay, std::function<void()> callback,
                                                  std::string format = "{0}");
};

}  // namespace Quillfern::Tools
