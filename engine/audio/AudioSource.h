#pragma once
// The audio source component: plays one clip at a time (plus fire-and-forget one-shots) with its
// own volume, pitch, loop and mute. Its playback position advances with real time in every frame,
// whether or not a sound card consumes the samples, so the game behaves the same without one.
#include <array>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/data/Reflection.h"

namespace Gv {

class AudioMixer;

class AudioSource : public Component {
    GRAVELIN_COMPONENT(AudioSource)
public:
    /// The clip Play() plays. Assigning a new clip while playing carries on at the same position.
    AssetRef<AudioClip> clip;
    /// Gain from 0 to 1 (values outside are clamped when mixed).
    float volume = 1;
    /// Playback speed: 2 plays twice as fast (and an octave higher); 0 holds the position.
    float pitch = 1;
    /// Wraps to the start at the end of the clip instead of stopping.
    bool loop = false;
    /// Silent, but playback goes on advancing as if heard.
    bool mute = false;
    /// Starts playing when the source becomes active.
    bool playOnAwake = false;
    /// Goes on, ducked, while the game is paused (the music); every other source holds then.
    bool playsWhilePaused = false;

    static void Reflect(TypeBuilder<AudioSource>& t) {
        t.Field("clip", &AudioSource::clip)
            .Field("volume", &AudioSource::volume)
            .Field("pitch", &AudioSource::pitch)
            .Field("loop", &AudioSource::loop)
            .Field("mute", &AudioSource::mute)
            .Field("playOnAwake", &AudioSource::playOnAwake)
            .Field("playsWhilePaused", &AudioSource::playsWhilePaused);
    }

    /// Starts the clip: from the beginning if it was playing or paused, else from the position set
    /// with SetTime (0 after Stop or the end of the clip). Does nothing without a clip; warns when
    /// the source is inactive.
    void Play();
    /// Stops the clip and every one-shot; the position goes back to 0.
    void Stop();
    /// Holds the clip and the one-shots where they are; UnPause resumes them.
    void Pause();
    void UnPause();
    /// Plays `shot` once over whatever else plays on this source, at volume × `volumeScale`, with
    /// this source's pitch and mute. Up to MaxOneShots at once; a new one replaces the oldest.
    /// One-shots do not count for IsPlaying() and cannot be positioned.
    void PlayOneShot(std::shared_ptr<AudioClip> shot, float volumeScale = 1);
    static constexpr int MaxOneShots = 8;

    /// True while the clip plays (false when stopped, paused or finished).
    bool IsPlaying() const { return playing && !paused; }
    bool IsPaused() const { return paused; }
    /// Playback position of the clip, in seconds of the clip (pitch 2 moves it 2 s per second).
    float GetTime() const { return static_cast<float>(position / AudioClip::SampleRate); }
    /// Moves the playback position, clamped to the clip; takes effect at once, or at the next Play()
    /// when stopped.
    void SetTime(float seconds);

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    friend class AudioMixer;
    struct OneShot {
        std::shared_ptr<AudioClip> clip;
        double position = 0;
        float gain = 1;
    };

    bool playing = false;  // the clip plays (possibly paused)
    bool paused = false;   // holds the clip and the one-shots
    double position = 0;   // frames into the clip, at AudioClip::SampleRate
    std::array<OneShot, MaxOneShots> oneShots;
    int oneShotCount = 0;
    AudioMixer* mixer = nullptr;  // set while active
    int mixerSlot = -1;
};

}  // namespace Gv
