#pragma once
// The clock of runs that must come out the same every time (headless, screenshots, replays): each
// frame advances by one fixed step, frames are counted here, and background work that a frame
// polls is waited for (Time::fixedSteps), so frame N shows the same state in every run.
#include <cstdint>

#include "engine/core/Engine.h"

namespace Gv {

class FixedStepRun {
public:
    /// Seconds of real time per frame.
    static constexpr float Step = 1.0f / 60.0f;

    explicit FixedStepRun(Engine& engine) : engine(engine) { engine.GetTime().fixedSteps = true; }
    ~FixedStepRun() { engine.GetTime().fixedSteps = false; }
    FixedStepRun(const FixedStepRun&) = delete;
    FixedStepRun& operator=(const FixedStepRun&) = delete;

    /// Runs one frame of `step` seconds (a replay's frames keep the steps they were recorded with).
    void Frame(float step = Step) {
        engine.Frame(step);
        ++frames;
    }
    /// Frames run so far.
    int64_t Frames() const { return frames; }

private:
    Engine& engine;
    int64_t frames = 0;
};

}  // namespace Gv
