#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "AudioTestSupport.h"

namespace Gv::AudioTests {
namespace {

using AudioMixing = AudioFixture;

TEST_F(AudioMixing, TwoSourcesSumIntoAKnownBuffer) {
    auto mono = AudioClip::FromSamples("mono", {0.25f, 0.5f, -0.25f, 0.125f}, 1);
    auto stereo = AudioClip::FromSamples("stereo", {0.5f, -0.25f, 0.25f, 0.25f, -0.5f, 0.5f, 0, 1}, 2);
    AudioSource* a = MakeSource(mono);
    AudioSource* b = MakeSource(stereo, 0.5f);
    a->Play();
    b->Play();

    // Four frames of both clips (quiet enough to pass the limiter unchanged), then silence once
    // both have ended.
    std::vector<float> out(12, 9.0f);
    Audio().Mixer().Mix(out.data(), 6);
    const std::vector<float> expected = {0.5f, 0.125f, 0.625f, 0.625f, -0.5f, 0, 0.125f, 0.625f, 0, 0, 0, 0};
    EXPECT_EQ(out, expected);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_FALSE(b->IsPlaying());
    EXPECT_FLOAT_EQ(a->GetTime(), 0);
}

TEST_F(AudioMixing, PitchResamplesBetweenFrames) {
    auto clip = AudioClip::FromSamples("ramp", {0, 0.5f, 0, -0.5f}, 1);
    AudioSource* s = MakeSource(clip);
    s->pitch = 0.5f;
    s->Play();
    std::vector<float> out(12);
    Audio().Mixer().Mix(out.data(), 6);
    const std::vector<float> expected = {0, 0, 0.25f, 0.25f, 0.5f, 0.5f, 0.25f, 0.25f, 0, 0, -0.25f, -0.25f};
    EXPECT_EQ(out, expected);
    EXPECT_FLOAT_EQ(s->GetTime(), 3.0f / AudioClip::SampleRate);
}

TEST_F(AudioMixing, ConvertsToSixteenBitWithClamping) {
    const std::vector<float> in = {0, 0.5f, -0.5f, 1, -1, 1.75f, -3, 1e-6f};
    const std::vector<int16_t> expected = {0, 16384, -16384, 32767, -32767, 32767, -32767, 0};
    std::vector<int16_t> out(in.size());
    AudioMixer::ToPcm16(in.data(), out.data(), in.size());
    EXPECT_EQ(out, expected);
}

TEST_F(AudioMixing, ManyShotsAtOnceNeverReachFullScale) {
    // Forty loud shots in the same instant, in both polarities: a hard-clipping sum would sit at
    // full scale; the limiter keeps every sample under it, louder sums still louder.
    for (int i = 0; i < 40; ++i) MakeSource(Constant(0.05f, i % 2 ? 0.9f : 0.8f))->Play();
    MakeSource(Constant(0.05f, 0.3f), 0.5f)->Play();
    std::vector<float> out(2 * 512);
    Audio().Mixer().Mix(out.data(), 512);
    std::vector<int16_t> pcm(out.size());
    AudioMixer::ToPcm16(out.data(), pcm.data(), out.size());
    for (size_t i = 0; i < out.size(); ++i) {
        ASSERT_GT(out[i], AudioMixer::LimitKnee) << i;
        ASSERT_LT(out[i], 1.0f) << i;
        ASSERT_LT(pcm[i], 32767) << i;
    }
    float previous = 0;
    for (float level : {0.2f, 0.69f, 0.75f, 1.0f, 2.0f, 100.0f}) {
        const float limited = AudioMixer::SoftLimit(level);
        if (level < 3) {
            EXPECT_GT(limited, previous) << level;
        }
        EXPECT_LT(limited, AudioMixer::LimitCeiling) << level;
        EXPECT_FLOAT_EQ(AudioMixer::SoftLimit(-level), -limited) << level;
        if (level <= AudioMixer::LimitKnee) {
            EXPECT_EQ(limited, level);
        }
        previous = limited;
    }
}

TEST_F(AudioMixing, EachFrameHandsTheDeviceTheMixOfItsRealTime) {
    // Two loud sources overflow and are limited below full scale; the device gets exactly the frames
    // of the frame's step.
    MakeSource(Constant(1, 0.75f))->Play();
    MakeSource(Constant(1, 0.75f))->Play();
    t.Step(Dt, 3);
    EXPECT_EQ(Null().FramesSubmitted(), 3 * FramesPerStep);
    ASSERT_EQ(Null().LastBlock().size(), static_cast<size_t>(FramesPerStep) * 2);
    for (int16_t v : Null().LastBlock()) {
        ASSERT_LT(v, 32767);
        ASSERT_GT(v, 0.9 * 32767);
    }

    // A long frame is mixed in several blocks; a step shorter than one sample waits for the next.
    t.Step(0.1f);
    EXPECT_EQ(Null().FramesSubmitted(), 3 * FramesPerStep + 4410);
    t.Step(0.00001f);
    EXPECT_EQ(Null().FramesSubmitted(), 3 * FramesPerStep + 4410);
    t.Step(0.00002f);
    EXPECT_EQ(Null().FramesSubmitted(), 3 * FramesPerStep + 4411);
}

TEST_F(AudioMixing, WhilePausedTheMusicPlaysOnDuckedAndTheEffectsHold) {
    constexpr float Music = 0.3f, Effect = 0.2f;
    AudioSource* music = MakeSource(Constant(1, Music));
    music->loop = music->playsWhilePaused = true;
    AudioSource* effect = MakeSource(Constant(1, Effect));
    effect->loop = true;
    music->Play();
    effect->Play();
    Time& time = t.engine().GetTime();
    // Every sample of the frame's block lies within `eps` of `level`.
    auto blockAt = [&](float level, float eps) {
        for (int16_t v : Null().LastBlock())
            if (std::abs(v / 32767.0f - level) > eps) return false;
        return true;
    };
    // The largest step between neighbouring samples of the left channel.
    auto largestStep = [&] {
        const std::vector<int16_t>& b = Null().LastBlock();
        int most = 0;
        for (size_t i = 2; i < b.size(); i += 2) most = std::max(most, std::abs(b[i] - b[i - 2]));
        return most / 32767.0f;
    };
    t.Step(Dt, 2);
    EXPECT_TRUE(blockAt(Music + Effect, 1e-4f));

    time.paused = true;
    const double gameTime = time.time;
    const float effectAt = effect->GetTime();
    const int64_t submitted = Null().FramesSubmitted();
    const int fadeFrames = static_cast<int>(std::lround(AudioMixer::DuckFadeSeconds / Dt));
    float fadeStep = 0;
    for (int i = 0; i < fadeFrames; ++i) {
        t.Step(Dt);
        fadeStep = std::max(fadeStep, largestStep());
    }
    EXPECT_LT(fadeStep, Music * (1 - AudioMixer::DuckedGain) / 20) << "the duck fades in, no jump";
    t.Step(Dt, 30);  // half a second paused
    EXPECT_EQ(Null().FramesSubmitted(), submitted + (fadeFrames + 30) * FramesPerStep)
        << "the music keeps coming";
    EXPECT_TRUE(blockAt(Music * AudioMixer::DuckedGain, 1e-4f));
    EXPECT_FLOAT_EQ(effect->GetTime(), effectAt) << "the effect holds";
    EXPECT_EQ(time.time, gameTime) << "game time stands still";
    EXPECT_EQ(time.unscaledDeltaTime, 0);

    time.paused = false;
    t.Step(Dt);
    EXPECT_GT(effect->GetTime(), effectAt);
    EXPECT_LT(largestStep(), Music * (1 - AudioMixer::DuckedGain) / 20) << "the duck fades out";
    t.Step(Dt, fadeFrames);
    EXPECT_TRUE(blockAt(Music + Effect, 1e-4f));
    EXPECT_EQ(Audio().Mixer().DuckGain(), 1);
}

}  // namespace
}  // namespace Gv::AudioTests
