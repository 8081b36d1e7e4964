/*
 * Turns elapsed real time into mixed blocks for the output device. Run picks the frame's time
 * step, and MixRealTime turns it into whole frames, mixes them, converts them to 16-bit and
 * submits them. The fraction left over is carried in pendingFrames, whether the call came from Run
 * or from outside.
 */
#include "engine/audio/AudioSystem.h"

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SdlAudioDevice.h"

namespace Gv {

AudioSystem& AudioSystem::Of(Engine& engine) {
    if (auto* s = engine.Get<AudioSystem>()) return *s;
    AudioSystem& s = engine.EmplaceService<AudioSystem>(engine);
    engine.AddSystem(SystemRank::AudioMix, &s);
    return s;
}

bool AudioSystem::OpenSdlDevice(const char* driver) {
    std::string error;
    auto sdl = SdlAudioDevice::Open(engine.GetLog(), driver, error);
    if (!sdl) {
        engine.GetLog().Error(error);
        return false;
    }
    engine.GetLog().Info("audio: playing on SDL driver '" + std::string(sdl->Name()) + "'");
    device = std::move(sdl);
    return true;
}

void AudioSystem::UseNullDevice() {
    device = std::make_unique<NullAudioDevice>();
}

void AudioSystem::Run(Engine& e) {
    const Time& time = e.GetTime();
    MixRealTime(time.paused ? time.pausedDeltaTime : time.unscaledDeltaTime);
}

void AudioSystem::MixRealTime(double seconds) {
    mixer.SetPaused(engine.GetTime().paused);
    pendingFrames += seconds * AudioClip::SampleRate;
    // The small epsilon keeps float steps such as 1/60 s from losing a frame to rounding.
    auto due = static_cast<int64_t>(std::floor(pendingFrames + 1e-6));
    if (due <= 0) return;
    // At 144 steps a second each adds 306.25 frames: 306 are mixed three times, then 307. The
    // epsilon can lift `due` just above the sum, so the remainder is kept from going negative.
    pendingFrames = std::max(0.0, pendingFrames - static_cast<double>(due));
    while (due > 0) {
        const int n = static_cast<int>(std::min<int64_t>(due, BlockFrames));
        mixer.Mix(mixBuffer.data(), n);
        AudioMixer::ToPcm16(mixBuffer.data(), pcmBuffer.data(), static_cast<size_t>(n) * 2);
        device->Submit(pcmBuffer.data(), n);
        due -= n;
    }
}

}  // namespace Gv
