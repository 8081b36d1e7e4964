#pragma once
// A sound held in memory as float samples at the mixer's rate, ready to mix. Loaded from 16-bit PCM
// WAV files (mono or stereo, any common rate, resampled on load) or built from samples in memory.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/Loaded.h"

namespace Gv {

class Resources;

class AudioClip {
public:
    /// The rate every clip is stored at and the mixer runs at, in frames per second.
    static constexpr int SampleRate = 44100;

    /// Loads "<path>.wav" through the resource loader; the failure names the file.
    static Loaded<std::shared_ptr<AudioClip>> LoadAsset(Resources& resources, const std::string& path);

    /// Decodes WAV bytes; `fileName` names the source in the failure on bad data.
    static Loaded<std::shared_ptr<AudioClip>> FromWav(std::string_view bytes, const std::string& fileName);

    /// A clip from interleaved samples in [-1, 1] recorded at `rate`, resampled to SampleRate.
    /// `channels` is 1 or 2.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> samples, int channels,
                                                  int rate = SampleRate);

    const std::string& Name() const { return name; }
    /// 1 (mono) or 2 (stereo, left first).
    int Channels() const { return channels; }
    /// Length in frames at SampleRate.
    int64_t Frames() const { return frames; }
    /// Length in seconds.
    float Length() const { return static_cast<float>(frames) / SampleRate; }
    /// Interleaved samples at SampleRate: Frames() × Channels() values.
    const std::vector<float>& Samples() const { return samples; }

private:
    std::string name;
    std::vector<float> samples;
    int channels = 1;
    int64_t frames = 0;
};

}  // namespace Gv
