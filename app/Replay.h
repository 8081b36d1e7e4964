#pragma once
// Replays: what a run was started with and every frame's pointer events and time step, one JSON
// object a line. Fed back through the input queue in the same steps, a replay ends the same way.
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Input.h"

namespace Gv::App {

/// The replay format this build writes and reads; any other is refused.
constexpr int ReplayFormat = 1;

/// The first line: what the run was started with.
struct ReplayHeader {
    int format = ReplayFormat;
    std::string build;
    std::optional<uint64_t> seed;
    int level = 0;              // index of the level the run started on
    int width = 0, height = 0;  // screen size in pixels
    /// The bot played (it reseeds the random numbers at each level's start, so the replay must too).
    bool autoplay = false;
};

/// One line per frame: its time step and the pointer events the frame's input step took.
struct ReplayFrame {
    float step = 0;
    std::vector<PointerEvent> events;
};

struct Replay {
    ReplayHeader header;
    std::vector<ReplayFrame> frames;
};

class ReplayWriter {
public:
    /// Writes the header; empty with `error` set when the file cannot be written.
    static std::optional<ReplayWriter> Open(const std::string& file, const ReplayHeader& header,
                                            std::string& error);
    /// Writes the next frame's line.
    void Frame(float step, const std::vector<PointerEvent>& events);

private:
    explicit ReplayWriter(const std::string& file) : out(file), file(file) {}
    std::ofstream out;
    std::string file;
    int64_t frames = 0;
};

/// Reads a replay written by this build. On any fault, returns nothing and sets `error` to the
/// file, the line number and what is wrong there.
std::optional<Replay> ReadReplay(const std::string& file, const std::string& build, std::string& error);

}  // namespace Gv::App

namespace Gv::App {

/// A run's side of its replay: before each frame, writes the frame's step and input to the
/// recording, or puts the replay's in their place.
class ReplayRun {
public:
    std::optional<ReplayWriter> recording;
    std::optional<Replay> replay;

    /// Before a frame of `step` seconds whose input is `input`. False once the replay has run out.
    bool BeforeFrame(InputQueue& input, float& step) {
        if (replay) {
            if (next >= replay->frames.size()) return false;
            input.events = replay->frames[next].events;
            step = replay->frames[next++].step;
        }
        if (recording) recording->Frame(step, input.events);
        return true;
    }
    bool Active() const { return recording || replay; }

private:
    size_t next = 0;
};

}  // namespace Gv::App
