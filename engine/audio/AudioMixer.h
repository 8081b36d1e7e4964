#pragma once
// Our mixer: sums the playing audio sources into a float stereo buffer at AudioClip::SampleRate
// (pitch by resampling, volume, mute as silence that still advances) and converts it to 16-bit.
// Runs on the main thread; only finished 16-bit blocks cross to the device.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Gv {

class AudioClip;
class AudioSource;

class AudioMixer {
public:
    /// Sources register while active; the mixer does not own them.
    void Add(AudioSource* source);
    void Remove(AudioSource* source);
    size_t SourceCount() const { return sources.size(); }

    /// Overwrites `out` (frames × 2 floats, left first) with the sum of every source, advancing
    /// their positions by `frames`, through SoftLimit. Sources that reach the end of a non-looping
    /// clip stop.
    void Mix(float* out, int frames);

    /// While the game is paused only the sources that play on through a pause (the music) are mixed
    /// and advanced, ducked to DuckedGain; the rest hold where they are. The duck fades in and out
    /// over DuckFadeSeconds of mixed sound.
    void SetPaused(bool paused) { gamePaused = paused; }
    static constexpr float DuckedGain = 1.0f / 3.0f;
    static constexpr float DuckFadeSeconds = 0.25f;
    /// The gain on the sources that play through a pause: 1, DuckedGain, or on the way between.
    float DuckGain() const { return duckGain; }
    /// Samples up to this level pass unchanged; louder ones bend smoothly towards LimitCeiling.
    static constexpr float LimitKnee = 0.7f;
    /// No sample leaves the mixer louder than this, however many sources sound at once.
    static constexpr float LimitCeiling = 0.97f;
    /// The limiter's curve for one sample: identity below the knee, then a tanh bend that never
    /// reaches the ceiling. Keeps the sign; continuous and monotonic.
    static float SoftLimit(float sample);

    /// Float samples to 16-bit: clamped to [-1, 1], scaled by 32767 and rounded.
    static void ToPcm16(const float* in, int16_t* out, size_t count);

    /// Adds `frames` stereo frames of `clip` from `position` (in clip frames, advanced by `step` per
    /// output frame, linearly interpolated) times `gain` into `out`. A gain of 0 only advances.
    /// Returns false when a non-looping clip has ended.
    static bool MixVoice(const AudioClip& clip, double& position, double step, bool loop, float gain,
                         float* out, int frames);

private:
    /// Adds `frames` frames of every source that sounds now into `out`.
    void MixSources(float* out, int frames);

    std::vector<AudioSource*> sources;
    bool gamePaused = false;
    float duckGain = 1;
};

}  // namespace Gv
