#pragma once
// Small helpers for the audio tests: WAV bytes built field by field, clips made in memory and a
// fixture with a headless engine whose audio goes to the null device.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "support/TestEngine.h"

namespace Gv::AudioTests {

inline void Put16(std::string& s, uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& s, uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

/// The body of a "fmt " chunk.
inline std::string FormatChunk(int channels, int rate, int bits = 16, int tag = 1) {
    std::string c = "fmt ";
    Put32(c, 16);
    Put16(c, static_cast<uint32_t>(tag));
    Put16(c, static_cast<uint32_t>(channels));
    Put32(c, static_cast<uint32_t>(rate));
    Put32(c, static_cast<uint32_t>(rate * channels * bits / 8));
    Put16(c, static_cast<uint32_t>(channels * bits / 8));
    Put16(c, static_cast<uint32_t>(bits));
    return c;
}

/// A "data" chunk of 16-bit samples; `declared` overrides the size written in its header.
inline std::string DataChunk(const std::vector<int16_t>& samples, int64_t declared = -1) {
    std::string c = "data";
    Put32(c, static_cast<uint32_t>(declared >= 0 ? declared : static_cast<int64_t>(samples.size() * 2)));
    for (int16_t v : samples) Put16(c, static_cast<uint16_t>(v));
    return c;
}

/// RIFF/WAVE around the given chunks.
inline std::string Riff(const std::string& chunks) {
    std::string s = "RIFF";
    Put32(s, static_cast<uint32_t>(4 + chunks.size()));
    return s + "WAVE" + chunks;
}

inline std::string Wav(int channels, int rate, const std::vector<int16_t>& samples) {
    return Riff(FormatChunk(channels, rate) + DataChunk(samples));
}

/// A mono clip at the mixer's rate holding `value` for `seconds`.
inline std::shared_ptr<AudioClip> Constant(float seconds, float value) {
    auto frames = static_cast<size_t>(seconds * AudioClip::SampleRate + 0.5f);
    return AudioClip::FromSamples("constant", std::vector<float>(frames, value), 1);
}

inline AssetRef<AudioClip> Ref(std::shared_ptr<AudioClip> clip) {
    return {"inline", std::move(clip)};
}

class AudioFixture : public testing::Test {
protected:
    /// A new active object with a stopped source on `clip`.
    AudioSource* MakeSource(std::shared_ptr<AudioClip> clip, float volume = 1) {
        auto* s = t.Create("Speaker")->AddComponent<AudioSource>();
        s->clip = Ref(std::move(clip));
        s->volume = volume;
        return s;
    }
    AudioSystem& Audio() { return AudioSystem::Of(t.engine()); }
    NullAudioDevice& Null() { return dynamic_cast<NullAudioDevice&>(Audio().Device()); }

    Tests::TestEngine t;
    static constexpr float Dt = 1.0f / 60.0f;
    static constexpr int FramesPerStep = AudioClip::SampleRate / 60;
};

}  // namespace Gv::AudioTests
