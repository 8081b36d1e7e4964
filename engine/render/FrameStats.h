#pragma once
// Frame-time figures of a run: every frame's length and busy time, draw calls, time inside physics
// and navigation, and live objects. Kept for the whole run (mean, worst, fps) and for the last
// second, which the frame overlay shows in the corner of the window. The caller measures the
// frames (the app's loop); tests feed chosen times. Recording never allocates.
#include <array>
#include <cstdint>
#include <string>

namespace Gv {

class Engine;
class Renderer;
class PhysicsWorld;
class NavMesh;
struct DrawQueue;

/// Figures over a stretch of frames; times in seconds.
struct FrameSummary {
    int64_t frames = 0;
    double seconds = 0;  // summed frame lengths
    double meanFrame = 0, worstFrame = 0, meanBusy = 0;
    double fps = 0;
    double meanPhysics = 0, meanNavigation = 0;
    int drawCalls = 0;    // of the latest frame
    int liveObjects = 0;  // of the latest frame
};

class FrameStats {
public:
    /// Records one frame of `frameSeconds` (start to next start) of which `busySeconds` were work
    /// (the rest waiting for the display or the frame rate); reads the engine's renderer, physics
    /// and navigation figures and its live objects.
    void Record(Engine& engine, double frameSeconds, double busySeconds);

    /// The whole run so far.
    FrameSummary Run() const;
    /// The frames of the last second (at least the latest frame).
    FrameSummary LastSecond() const;

    /// "fps 59.8  frame 16.7 ms mean  33.1 ms worst" and so on: one summary per line.
    static std::string Describe(const FrameSummary& s);

    /// Whether the renderer draws the overlay (F3 toggles it).
    bool overlayVisible = false;
    /// Adds the overlay (the last second's figures, refreshed four times a second) to `queue` as
    /// UI quads in the top-left corner of a `width` × `height` screen.
    void DrawOverlay(DrawQueue& queue, int width, int height) const;

private:
    FrameSummary Finish(FrameSummary s, double busy, double physics, double navigation) const;
    struct Sample {
        float frame, busy, physics, navigation;
    };
    static constexpr size_t Capacity = 1024;  // more frames than a second holds at any useful rate
    std::array<Sample, Capacity> recent{};
    size_t next = 0, count = 0;

    FrameSummary run;
    double runBusy = 0, runPhysics = 0, runNavigation = 0;
    int drawCalls = 0, liveObjects = 0;
    double lastPhysicsTotal = 0, lastNavigationTotal = 0;
    Renderer* renderer = nullptr;
    PhysicsWorld* physics = nullptr;
    NavMesh* navigation = nullptr;

    // The overlay's text, rebuilt when the shown figures are refreshed.
    double sinceRefresh = 1e9;
    std::array<char, 256> overlayText{};
};

}  // namespace Gv
