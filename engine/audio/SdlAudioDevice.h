#pragma once
// The sound card through SDL2 audio in queue mode: the main thread queues mixed blocks and SDL's
// audio thread drains them under SDL's own brief lock, so no state of ours is shared between the
// threads. Without a usable sound card it falls back to SDL's dummy driver.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace Gv {

class Log;

class SdlAudioDevice final : public AudioDevice {
public:
    /// Frames per SDL buffer; the queue is kept between one and MaxQueuedFrames deep.
    static constexpr int BufferFrames = 1024;
    static constexpr int MaxQueuedFrames = 4 * BufferFrames;

    /// Opens the audio device on `driver` (null: SDL's choice, or $SDL_AUDIODRIVER). When that
    /// fails, retries on the "dummy" driver with a warning in `log`. Null when both fail, with
    /// `error` saying why.
    static std::unique_ptr<SdlAudioDevice> Open(Log& log, const char* driver, std::string& error);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    /// Queues the block; drops it when the card is MaxQueuedFrames behind (keeps latency bounded)
    /// and pads with silence when the queue runs low (so a late frame does not crackle).
    void Submit(const int16_t* pcm, int frames) override;
    std::string_view Name() const override { return driver; }
    /// Frames dropped because the queue was full.
    int64_t FramesDropped() const { return framesDropped; }

private:
    SdlAudioDevice(uint32_t id, std::string driver);

    uint32_t device;
    std::string driver;
    std::vector<int16_t> silence;
    int64_t framesDropped = 0;
};

}  // namespace Gv
