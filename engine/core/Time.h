#pragma once
// Frame timing: game and real time steps, the global time scale, frame count and device play settings.
#include <cstdint>

namespace Gv {

struct Time {
    /// Game time step of this frame: the real step times the time scale.
    float deltaTime = 0;
    /// Real time step of this frame.
    float unscaledDeltaTime = 0;
    /// While the game is paused (its window lost the focus or was minimised) game and real time
    /// stand still for everything but the music: both steps above are 0 and this holds the real
    /// step, which the audio mixes. Set by the window.
    bool paused = false;
    float pausedDeltaTime = 0;
    /// Global scale of game time; survives scene loads.
    float timeScale = 1;
    /// Game seconds since start, at the start of this frame.
    double time = 0;
    /// Real seconds since start, at the start of this frame.
    double unscaledTime = 0;
    /// Frames begun so far; the first frame is 1.
    int64_t frameCount = 0;
    /// Physics step, in game seconds.
    float fixedDeltaTime = 0.02f;
    /// Frame rate the window loop aims for; -1 means the display's own.
    int targetFrameRate = -1;
    /// With multi-touch off only one pointer is tracked.
    bool multiTouchEnabled = true;
    /// Set by FixedStepRun: frames are fixed steps and background work is waited for where a
    /// frame polls it, so a run does not depend on the machine's speed.
    bool fixedSteps = false;
};

}  // namespace Gv
