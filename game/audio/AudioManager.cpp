/*
 * Plays named sounds on a fixed set of sources and keeps two mute flags in step with the
 * preference store. Both public play methods go through Play, which finds the element, checks the
 * repeat guard and takes the slot at nextIndex. Both mute setters store their flag, update the
 * sources and then raise OnMute, leaving the music source to ApplyMusicMute because it depends on
 * both flags.
 */
#include "game/audio/AudioManager.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/device/EncryptedPreferenceStore.h"

namespace Quillfern::Gravelin {

Gv::EventHandler<Gv::EventArgs> AudioManager::OnMute;

const Gv::AssetRef<Gv::AudioClip>& AudioElement::Clip(Gv::Random& random) const {
    // Static because the method returns a reference, which must outlive the call.
    static const Gv::AssetRef<Gv::AudioClip> none;
    if (clips.empty()) return none;
    if (clips.size() < 2) return clips[0];
    // The index must stay below the size: three clips allow 0, 1 or 2.
    return clips[static_cast<size_t>(random.Range(0, static_cast<int>(clips.size())))];
}

void AudioManager::OnCreate() {
    Object().DontDestroyOnLoad();
}

void AudioManager::OnFirstRun() {
    auto& store = GetEngine().Service<Gv::EncryptedPreferenceStore>();
    isMusicMute = store.GetBool(MusicMuteKey, false);
    // Comes after isMusicMute is loaded, because SetMute also applies the music flag. It writes
    // the loaded value back and raises OnMute once at start-up.
    SetMute(store.GetBool(MuteKey, false));
}

void AudioManager::PlayAudioClip(std::string_view name) {
    Play(name, false);
}

Gv::AudioSource* AudioManager::PlayLoopAudioClip(std::string_view name) {
    return Play(name, true);
}

Gv::AudioSource* AudioManager::Play(std::string_view name, bool loop) {
    const AudioElement* element = nullptr;
    for (const auto& e : clips) {
        if (e.Name() == name) {
            element = &e;
            break;
        }
    }
    if (!element || audioSourceContainer.empty() || IsAlreadySoundPlayed(*element)) return nullptr;
    if (nextIndex < 0 || nextIndex >= static_cast<int>(audioSourceContainer.size())) nextIndex = 0;
    Gv::AudioSource* source = audioSourceContainer[static_cast<size_t>(nextIndex)].Get();
    // Moves on before the null check, so an empty slot costs one sound and does not block the
    // ring. With four sources, slot 3 is followed by 0.
    nextIndex = (nextIndex + 1) % static_cast<int>(audioSourceContainer.size());
    if (!source) return nullptr;
    // Sources are reused, so a pitch set during an earlier play must not carry over.
    source->pitch = 1;
    source->clip = element->Clip(GetEngine().GetRandom());
    source->loop = loop;
    source->Play();
    return source;
}

bool AudioManager::IsAlreadySoundPlayed(const AudioElement& element) {
    Gv::Random& random = GetEngine().GetRandom();
    for (const auto& handle : audioSourceContainer) {
        const std::shared_ptr<Gv::AudioClip>& drawn = element.Clip(random).asset;
        const Gv::AudioSource* source = handle.Get();
        if (source && source->clip.asset == drawn && source->IsPlaying() &&
            source->GetTime() < RepeatGuardSeconds)
            return true;
    }
    return false;
}

void AudioManager::PlayBackgroundMusic() {
    Gv::AudioSource* music = backgroundAudioSource.Get();
    if (music && !music->IsPlaying()) music->Play();
}

void AudioManager::SetMute(bool mute) {
    isMute = mute;
    GetEngine().Service<Gv::EncryptedPreferenceStore>().SetBool(MuteKey, mute);
    for (const auto& handle : audioSourceContainer)
        if (Gv::AudioSource* s = handle.Get()) s->mute = isMute;
    ApplyMusicMute();
    // Raised last, so listeners find the flag, the store and the sources already updated.
    OnMute.Invoke(this, Gv::EventArgs{});
}

void AudioManager::SetMusicMute(bool mute) {
    isMusicMute = mute;
    GetEngine().Service<Gv::EncryptedPreferenceStore>().SetBool(MusicMuteKey, mute);
    ApplyMusicMute();
    OnMute.Invoke(this, Gv::EventArgs{});
}

void AudioManager::ApplyMusicMute() {
    if (Gv::AudioSource* music = backgroundAudioSource.Get()) music->mute = isMute || isMusicMute;
}

}  // namespace Quillfern::Gravelin
