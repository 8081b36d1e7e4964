#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "engine/audio/SdlAudioDevice.h"

namespace Gv::AudioTests {
namespace {

using SdlAudio = AudioFixture;

TEST_F(SdlAudio, FallsBackToTheDummyDriverWhenTheChosenOneFails) {
    ASSERT_TRUE(Audio().OpenSdlDevice("no-such-driver"));
    EXPECT_EQ(Audio().Device().Name(), "dummy");
    EXPECT_TRUE(t.log().Contains(LogLevel::Warning, "dummy driver"));

    // Playback state keeps following the frame clock while SDL's thread drains the queue.
    AudioSource* s = MakeSource(Constant(1, 0.5f));
    s->Play();
    t.Step(Dt, 30);
    EXPECT_NEAR(s->GetTime(), 0.5f, 1.0f / AudioClip::SampleRate);

    // Far more than the queue holds: the device drops the excess instead of growing its latency.
    t.Step(1.0f);
    auto& sdl = dynamic_cast<SdlAudioDevice&>(Audio().Device());
    EXPECT_GT(sdl.FramesDropped(), 0);

    Audio().UseNullDevice();
    EXPECT_EQ(Audio().Device().Name(), "null");
}

}  // namespace
}  // namespace Gv::AudioTests
