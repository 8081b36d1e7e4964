/*
 * Keeps the playback state that the mixer reads and advances. While active, the source is
 * registered with the mixer; Play and PlayOneShot only set state, and the sound comes when the
 * mixer next runs. The mixer pointer doubles as the active flag.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace Gv {

void AudioSource::OnActivate() {
    mixer = &AudioSystem::Of(GetEngine()).Mixer();
    mixer->Add(this);
    // Play refuses while `mixer` is null, so this comes after the registration.
    if (playOnAwake) Play();
}

void AudioSource::OnDeactivate() {
    Stop();
    if (mixer) mixer->Remove(this);
    mixer = nullptr;
}

void AudioSource::Play() {
    if (!mixer) {
        GetEngine().GetLog().Warning("AudioSource on '" + Object().Name() + "': cannot play while inactive");
        return;
    }
    if (playing) position = 0;
    paused = false;
    const AudioClip* c = clip.Get();
    playing = c && c->Frames() > 0;
    // A position set on a longer clip may lie past the end of this one, which then starts from 0.
    if (!playing || position >= static_cast<double>(c->Frames())) position = 0;
}

void AudioSource::Stop() {
    playing = paused = false;
    position = 0;
    for (int i = 0; i < oneShotCount; ++i) oneShots[static_cast<size_t>(i)].clip.reset();
    oneShotCount = 0;
}

void AudioSource::Pause() {
    // An idle source stays unpaused; otherwise a later PlayOneShot would be held, since the mixer
    // skips paused sources.
    paused = playing || oneShotCount > 0;
}

void AudioSource::UnPause() {
    paused = false;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> shot, float volumeScale) {
    if (!shot || shot->Frames() == 0) return;
    if (!mixer) {
        GetEngine().GetLog().Warning("AudioSource on '" + Object().Name() +
                                     "': cannot play a one-shot while inactive");
        return;
    }
    if (oneShotCount == MaxOneShots) {
        // Full: drop the oldest (slot 0) by shifting the rest down.
        std::move(oneShots.begin() + 1, oneShots.end(), oneShots.begin());
        --oneShotCount;
    }
    oneShots[static_cast<size_t>(oneShotCount++)] = {std::move(shot), 0.0, volumeScale};
}

void AudioSource::SetTime(float seconds) {
    const AudioClip* c = clip.Get();
    if (!c) {
        position = 0;
        return;
    }
    // The last frame is the limit: a 2 s clip has 88200 frames, so SetTime(5) lands on 88199.
    const double last = static_cast<double>(std::max<int64_t>(c->Frames() - 1, 0));
    position = std::clamp(static_cast<double>(seconds) * AudioClip::SampleRate, 0.0, last);
}

}  // namespace Gv
