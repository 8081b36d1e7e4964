#include "engine/audio/SdlAudioDevice.h"

#include <SDL.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace Gv {

namespace {

constexpr int BytesPerFrame = 2 * sizeof(int16_t);

// One attempt on one driver (null: SDL's own choice); the audio subsystem is left initialised
// only when the device opened.
SDL_AudioDeviceID TryOpen(const char* driver, std::string& error) {
    // An explicit choice must beat $SDL_AUDIODRIVER, hence the override priority.
    if (driver)
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    else
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        return 0;
    }
    SDL_AudioSpec want{};
    want.freq = AudioClip::SampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = SdlAudioDevice::BufferFrames;
    want.callback = nullptr;  // queue mode
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the card wants.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    return id;
}

}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(Log& log, const char* driver, std::string& error) {
    std::string firstError;
    SDL_AudioDeviceID id = TryOpen(driver, firstError);
    if (id == 0) {
        std::string dummyError;
        id = TryOpen("dummy", dummyError);
        if (id == 0) {
            error = "audio: no output device (" + firstError + "; dummy driver: " + dummyError + ")";
            return nullptr;
        }
        log.Warning("audio: no sound card (" + firstError + "); playing silently on the dummy driver");
    }
    const char* name = SDL_GetCurrentAudioDriver();
    auto device = std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice(id, name ? name : "unknown"));
    SDL_PauseAudioDevice(id, 0);
    return device;
}

SdlAudioDevice::SdlAudioDevice(uint32_t id, std::string name)
    : device(id), driver(std::move(name)), silence(static_cast<size_t>(2 * BufferFrames) * 2, 0) {}

SdlAudioDevice::~SdlAudioDevice() {
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Submit(const int16_t* pcm, int frames) {
    const int queued = static_cast<int>(SDL_GetQueuedAudioSize(device) / BytesPerFrame);
    if (queued > MaxQueuedFrames) {
        framesDropped += frames;
        return;
    }
    // After a start or an underrun, queue enough silence that the next callback finds a full buffer.
    const int pad = 2 * BufferFrames - queued - frames;
    if (queued < BufferFrames && pad > 0)
        SDL_QueueAudio(device, silence.data(), static_cast<Uint32>(pad * BytesPerFrame));
    SDL_QueueAudio(device, pcm, static_cast<Uint32>(frames * BytesPerFrame));
}

}  // namespace Gv
