#pragma once
// Where mixed sound goes: the sound card (SdlAudioDevice) or the silent stand-in used by tests and
// `--mute-device`. Devices take finished 16-bit stereo blocks at AudioClip::SampleRate.
#include <cstdint>
#include <string_view>
#include <vector>

namespace Gv {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    /// Takes `frames` interleaved stereo frames (left first); copies them, the caller keeps `pcm`.
    /// Called on the main thread.
    virtual void Submit(const int16_t* pcm, int frames) = 0;
    /// What plays the sound, for the log ("null", or the SDL driver's name).
    virtual std::string_view Name() const = 0;
};

/// Discards the sound, keeping the latest block and a frame count for inspection.
class NullAudioDevice final : public AudioDevice {
public:
    void Submit(const int16_t* pcm, int frames) override {
        framesSubmitted += frames;
        lastBlock.assign(pcm, pcm + static_cast<size_t>(frames) * 2);
    }
    std::string_view Name() const override { return "null"; }

    /// Frames submitted since the device was made.
    int64_t FramesSubmitted() const { return framesSubmitted; }
    /// The latest block, interleaved stereo.
    const std::vector<int16_t>& LastBlock() const { return lastBlock; }

private:
    int64_t framesSubmitted = 0;
    std::vector<int16_t> lastBlock;
};

}  // namespace Gv
