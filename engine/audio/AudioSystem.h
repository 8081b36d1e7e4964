#pragma once
// The engine's audio service: the mixer of every active AudioSource and the output device. Once per
// frame (after the end-of-frame routines) it mixes exactly the real time that passed, so playback
// positions follow the unscaled clock with or without a sound card, and hands the blocks to the
// device. While the game is paused, the music alone plays on, ducked.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"

namespace Gv {

class AudioSystem final : public System {
public:
    /// Frames mixed per block handed to the device.
    static constexpr int BlockFrames = 1024;

    /// The engine's audio service, made (with the null device) and added to the frame on first use.
    static AudioSystem& Of(Engine& engine);
    /// Use Of(); public only so the engine can hold it as a service.
    explicit AudioSystem(Engine& engine) : engine(engine) {}

    AudioMixer& Mixer() { return mixer; }
    AudioDevice& Device() { return *device; }

    /// Plays through the sound card (SDL's `driver`, null for its default), falling back to SDL's
    /// dummy driver. Returns false and keeps the current device when no output opens; the log
    /// says which driver plays, or why none does.
    bool OpenSdlDevice(const char* driver = nullptr);
    /// Discards the sound (tests, `--mute-device`); playback still advances.
    void UseNullDevice();

    /// Mixes the frame's real time (while paused, the paused step: see Time::paused).
    void Run(Engine& engine) override;
    /// Mixes `seconds` of real time now; the window loop calls it between the slow frames of a
    /// pause, so the music keeps coming.
    void MixRealTime(double seconds);

private:
    Engine& engine;
    AudioMixer mixer;
    std::unique_ptr<AudioDevice> device = std::make_unique<NullAudioDevice>();
    double pendingFrames = 0;  // fraction of a frame carried to the next engine frame
    std::array<float, BlockFrames * 2> mixBuffer{};
    std::array<int16_t, BlockFrames * 2> pcmBuffer{};
};

}  // namespace Gv
