/*
 * Sums the registered sources into a float stereo buffer. Mix clears the buffer, has MixSources
 * add the voices, in short pieces while the duck gain moves, and then limits the finished sum.
 * MixSources calls MixVoice for a source's clip and for its one-shots. Playback state lives in the
 * AudioSource, which the mixer advances and stops as a friend. Sources are held as raw pointers,
 * so one must be removed before it is destroyed.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

namespace Gv {

void AudioMixer::Add(AudioSource* source) {
    if (source->mixerSlot >= 0) return;
    source->mixerSlot = static_cast<int>(sources.size());
    sources.push_back(source);
}

void AudioMixer::Remove(AudioSource* source) {
    int slot = source->mixerSlot;
    if (slot < 0) return;
    // Swap-remove: mixing order does not matter for a sum.
    sources[static_cast<size_t>(slot)] = sources.back();
    // The moved source must learn its new slot. When `source` is itself the last one, this sets
    // its own slot, so the -1 below has to come afterwards.
    sources[static_cast<size_t>(slot)]->mixerSlot = slot;
    sources.pop_back();
    source->mixerSlot = -1;
}

bool AudioMixer::MixVoice(const AudioClip& clip, double& position, double step, bool loop, float gain,
                          float* out, int frames) {
    const int64_t length = clip.Frames();
    if (length <= 0) return false;
    const double end = static_cast<double>(length);
    // A silent voice skips the samples but still ends or wraps. fmod copes with any overshoot: in
    // a clip of 100 frames, position 90 plus 20 frames at step 2 gives 130 and wraps to 30.
    if (gain <= 0) {
        position += step * frames;
        if (position < end) return true;
        if (!loop) return false;
        position = std::fmod(position, end);
        return true;
    }
    const float* s = clip.Samples().data();
    const bool stereo = clip.Channels() == 2;
    for (int i = 0; i < frames; ++i) {
        if (position >= end) {
            if (!loop) return false;
            position = std::fmod(position, end);
        }
        const int64_t i0 = static_cast<int64_t>(position);
        // In a loop the frame after the last is the first, so the seam is interpolated too;
        // otherwise the last frame is held.
        const int64_t i1 = i0 + 1 < length ? i0 + 1 : (loop ? 0 : i0);
        const float frac = static_cast<float>(position - static_cast<double>(i0));
        float left, right;
        if (stereo) {
            left = s[i0 * 2] + (s[i1 * 2] - s[i0 * 2]) * frac;
            right = s[i0 * 2 + 1] + (s[i1 * 2 + 1] - s[i0 * 2 + 1]) * frac;
        } else {
            left = right = s[i0] + (s[i1] - s[i0]) * frac;
        }
        out[i * 2] += left * gain;
        out[i * 2 + 1] += right * gain;
        position += step;
    }
    // Reaching the end on the block's last step is reported now, so the caller stops the voice
    // without waiting for another block.
    if (position >= end && !loop) return false;
    if (position >= end) position = std::fmod(position, end);
    return true;
}

void AudioMixer::Mix(float* out, int frames) {
    std::memset(out, 0, sizeof(float) * static_cast<size_t>(frames) * 2);
    // While the duck fades, short pieces at a gain each keep the fade smooth.
    constexpr int FadePiece = 64;
    constexpr float FadePerFrame = (1 - DuckedGain) / (DuckFadeSeconds * AudioClip::SampleRate);
    for (int done = 0; done < frames;) {
        const float target = gamePaused ? DuckedGain : 1.0f;
        const int n = duckGain == target ? frames - done : std::min(frames - done, FadePiece);
        MixSources(out + static_cast<ptrdiff_t>(done) * 2, n);
        const float fade = FadePerFrame * static_cast<float>(n);
        // min and max stop exactly on the target, which the equality test above relies on to go
        // back to mixing the rest in one piece.
        duckGain = duckGain < target ? std::min(target, duckGain + fade) : std::max(target, duckGain - fade);
        done += n;
    }
    // Many shots at once must not clip hard: bend the sum under full scale.
    const size_t count = static_cast<size_t>(frames) * 2;
    for (size_t i = 0; i < count; ++i) out[i] = SoftLimit(out[i]);
}

void AudioMixer::MixSources(float* out, int frames) {
    for (AudioSource* src : sources) {
        if (src->paused || (gamePaused && !src->playsWhilePaused)) continue;
        float gain = src->mute ? 0.0f : std::clamp(src->volume, 0.0f, 1.0f);
        if (src->playsWhilePaused) gain *= duckGain;
        const double step = std::max(0.0f, src->pitch);
        if (src->playing) {
            const AudioClip* clip = src->clip.Get();
            if (!clip || !MixVoice(*clip, src->position, step, src->loop, gain, out, frames)) {
                src->playing = false;
                src->position = 0;
            }
        }
        for (int k = 0; k < src->oneShotCount;) {
            AudioSource::OneShot& shot = src->oneShots[static_cast<size_t>(k)];
            if (MixVoice(*shot.clip, shot.position, step, false, gain * shot.gain, out, frames)) {
                ++k;
                continue;
            }
            // Finished: the last one-shot takes this slot.
            AudioSource::OneShot& last = src->oneShots[static_cast<size_t>(--src->oneShotCount)];
            if (&last != &shot) shot = std::move(last);
            // Clears the vacated slot, which lets go of its clip. k stays put, since its slot may
            // now hold a voice not yet mixed.
            last = AudioSource::OneShot{};
        }
    }
}

float AudioMixer::SoftLimit(float x) {
    const float a = std::fabs(x);
    if (a <= LimitKnee) return x;
    const float room = LimitCeiling - LimitKnee;
    // The curve leaves the knee with slope 1, so there is no corner there. An input of 1.0 gives
    // 0.7 + 0.27 × tanh(0.3 / 0.27), about 0.917.
    const float bent = LimitKnee + room * std::tanh((a - LimitKnee) / room);
    // tanh rounds to 1 in float for large inputs: keep strictly below the ceiling.
    return std::copysign(std::min(bent, LimitCeiling - 1e-4f), x);
}

void AudioMixer::ToPcm16(const float* in, int16_t* out, size_t count) {
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(in[i], -1.0f, 1.0f) * 32767.0f));
}

}  // namespace Gv
