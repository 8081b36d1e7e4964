#pragma once
// The game's sounds: named effects (each a set of interchangeable clips, one drawn at random per
// play) on a ring of audio sources used in turn, one background music source, and the mute flag
// stored on the device as the plain boolean "am_mute".
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Event.h"
#include "engine/data/Reflection.h"

namespace Gv {
class Random;
}

namespace Quillfern::Gravelin {

/// One named sound and its variants.
class AudioElement {
    GRAVELIN_RECORD(AudioElement)
public:
    const std::string& Name() const { return name; }
    /// A variant: the first with fewer than two, else a uniformly random one (drawn anew on every
    /// call). Empty when the element has no clips (a data error).
    const Gv::AssetRef<Gv::AudioClip>& Clip(Gv::Random& random) const;
    const std::vector<Gv::AssetRef<Gv::AudioClip>>& Clips() const { return clips; }

    static void Reflect(Gv::TypeBuilder<AudioElement>& t) {
        t.Field("clips", &AudioElement::clips).Field("name", &AudioElement::name);
    }

private:
    std::vector<Gv::AssetRef<Gv::AudioClip>> clips;
    std::string name;
};

class AudioManager : public Gv::Component {
    GRAVELIN_COMPONENT(AudioManager)
public:
    /// The preference key of the stored mute flag.
    static constexpr const char* MuteKey = "am_mute";
    /// The preference key of the stored music-only mute flag.
    static constexpr const char* MusicMuteKey = "am_music_mute";
    /// A sound does not start again while a play of it is less than this far in, in seconds.
    static constexpr float RepeatGuardSeconds = 0.05f;

    /// Raised by every SetMute, with the manager as sender.
    static Gv::EventHandler<Gv::EventArgs> OnMute;

    bool IsMute() const { return isMute; }
    /// The music alone is off (the effects follow IsMute only).
    bool IsMusicMute() const { return isMusicMute; }
    /// The ring slot the next effect will use.
    int NextIndex() const { return nextIndex; }

    /// Plays the first sound named `name` on the next ring slot, cutting off what played there.
    /// Unknown names, and a sound already started less than RepeatGuardSeconds ago, do nothing.
    void PlayAudioClip(std::string_view name);
    /// The same, looping; returns the source so the caller can stop it, or null when nothing started.
    /// The loop ends like any effect when the ring comes back to its slot.
    Gv::AudioSource* PlayLoopAudioClip(std::string_view name);
    /// Starts the music unless it is already playing.
    void PlayBackgroundMusic();
    /// Stores the flag under MuteKey, mutes or unmutes every source and raises OnMute. The music
    /// stays silent while the music-only flag is set.
    void SetMute(bool mute);
    /// Stores the flag under MusicMuteKey and mutes or unmutes the music alone (it still stays
    /// silent while everything is muted); raises OnMute.
    void SetMusicMute(bool mute);
    /// Whether a source of the ring plays a fresh draw of `element` and is less than
    /// RepeatGuardSeconds into it.
    bool IsAlreadySoundPlayed(const AudioElement& element);

    /// The named sounds, in search order.
    const std::vector<AudioElement>& Elements() const { return clips; }
    /// The ring of effect sources and the music source (as set in the template).
    const std::vector<Gv::Handle<Gv::AudioSource>>& Sources() const { return audioSourceContainer; }
    Gv::AudioSource* BackgroundSource() const { return backgroundAudioSource.Get(); }

    static void Reflect(Gv::TypeBuilder<AudioManager>& t) {
        t.Field("clips", &AudioManager::clips)
            .Field("audioSourceContainer", &AudioManager::audioSourceContainer)
            .Field("backgroundAudioSource", &AudioManager::backgroundAudioSource);
    }

protected:
    void OnCreate() override;
    void OnFirstRun() override;

private:
    Gv::AudioSource* Play(std::string_view name, bool loop);

    std::vector<AudioElement> clips;
    std::vector<Gv::Handle<Gv::AudioSource>> audioSourceContainer;
    Gv::Handle<Gv::AudioSource> backgroundAudioSource;
    void ApplyMusicMute();

    int nextIndex = 0;
    bool isMute = false;
    bool isMusicMute = false;
};

}  // namespace Quillfern::Gravelin
