/*
 * Plays AudioSource components through the engine's mixer and checks their position, their playing
 * state and the 16-bit samples the null device last received. A test sets up sources, steps the
 * engine by whole frames and reads the results, so sound is produced only as steps run. Positions
 * are in seconds of clip and advance with real time multiplied by pitch. Expected samples are the
 * summed levels times 32767, rounded.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AudioTestSupport.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Template.h"

namespace Gv::AudioTests {
namespace {

using AudioPlayback = AudioFixture;

// One sample of tolerance on positions.
constexpr float Sample = 1.0f / AudioClip::SampleRate;

TEST_F(AudioPlayback, PitchScalesHowLongANonLoopingClipPlays) {
    struct Case {
        float pitch;
        int framesToFinish;  // of 1/60 s, for a clip of 0.5 s
    } cases[] = {{1, 30}, {2, 15}, {0.5f, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        AudioSource* s = MakeSource(Constant(0.5f, 0.5f));
        s->pitch = c.pitch;
        s->Play();
        t.Step(Dt, 6);
        EXPECT_NEAR(s->GetTime(), 0.1f * c.pitch, Sample);
        // Together with the 6 steps before and the 1 after, this makes framesToFinish, so the
        // source is checked one frame before its end and right at it.
        t.Step(Dt, c.framesToFinish - 7);
        EXPECT_TRUE(s->IsPlaying());
        t.Step(Dt);
        EXPECT_FALSE(s->IsPlaying());
        EXPECT_EQ(s->GetTime(), 0);
        // Removes the finished source, so that the next case starts with only its own.
        t.engine().DestroyImmediate(&s->Object());
    }
}

TEST_F(AudioPlayback, LoopWrapsThePosition) {
    AudioSource* s = MakeSource(Constant(0.1f, 0.5f));
    s->loop = true;
    s->Play();
    // Two full turns take 0.2 s, which leaves the position at 0.05.
    t.Step(Dt, 15);  // 0.25 s through a 0.1 s clip
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_NEAR(s->GetTime(), 0.05f, Sample);
    s->pitch = 3;
    t.Step(Dt, 2);  // 0.1 s more of clip: one full turn
    EXPECT_NEAR(s->GetTime(), 0.05f, Sample);
}

TEST_F(AudioPlayback, MuteIsSilentButKeepsTime) {
    AudioSource* muted = MakeSource(Constant(1, 0.5f));
    AudioSource* heard = MakeSource(Constant(1, 0.5f));
    muted->mute = true;
    heard->volume = 0;  // silent too, so the muted one alone would show in the output
    muted->Play();
    heard->Play();
    t.Step(Dt, 10);
    EXPECT_EQ(muted->GetTime(), heard->GetTime());
    EXPECT_NEAR(muted->GetTime(), 10 * Dt, Sample);
    EXPECT_TRUE(muted->IsPlaying());
    for (int16_t v : Null().LastBlock()) ASSERT_EQ(v, 0);

    muted->mute = false;
    t.Step(Dt);
    // Half level is 0.5 * 32767 = 16383.5, which rounds to 16384. It shows at once, since the
    // source was advancing while mute.
    for (int16_t v : Null().LastBlock()) ASSERT_EQ(v, 16384);
    EXPECT_NEAR(muted->GetTime(), 11 * Dt, Sample);

    // A muted clip still ends on time.
    muted->mute = true;
    // With the 11 frames already played this makes 60, the whole second of the clip.
    t.Step(Dt, 49);
    EXPECT_FALSE(muted->IsPlaying());
}

TEST_F(AudioPlayback, FollowsRealTimeNotGameTime) {
    AudioSource* s = MakeSource(Constant(1, 0.5f));
    s->Play();
    // Game time stands still at scale 0, yet 12 steps still carry the sound on by 0.2 s.
    t.engine().GetTime().timeScale = 0;
    t.Step(Dt, 12);
    EXPECT_NEAR(s->GetTime(), 0.2f, Sample);
}

TEST_F(AudioPlayback, SeekPauseAndRestart) {
    AudioSource* s = MakeSource(Constant(0.5f, 0.5f));
    // Set while stopped: Play starts there.
    s->SetTime(0.25f);
    s->Play();
    t.Step(Dt, 6);
    EXPECT_NEAR(s->GetTime(), 0.35f, Sample);

    s->Pause();
    EXPECT_FALSE(s->IsPlaying());
    t.Step(Dt, 30);
    EXPECT_NEAR(s->GetTime(), 0.35f, Sample);
    for (int16_t v : Null().LastBlock()) ASSERT_EQ(v, 0);
    s->UnPause();
    EXPECT_TRUE(s->IsPlaying());

    // Seek while playing, past the end clamps to the last frame.
    s->SetTime(0.1f);
    EXPECT_NEAR(s->GetTime(), 0.1f, Sample);
    s->SetTime(5);
    // The clamp goes to the start of the last frame, one sample before 0.5 s. The tolerance is a
    // quarter of a sample, so the end itself would not pass.
    EXPECT_NEAR(s->GetTime(), 0.5f - Sample, Sample / 4);
    t.Step(Dt);
    EXPECT_FALSE(s->IsPlaying());

    // Play while playing restarts; Stop rewinds.
    s->Play();
    t.Step(Dt, 3);
    s->Play();
    EXPECT_EQ(s->GetTime(), 0);
    t.Step(Dt, 3);
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(s->GetTime(), 0);
}

TEST_F(AudioPlayback, OneShotsPlayOverTheClipAndEndOnTheirOwn) {
    AudioSource* s = MakeSource(Constant(1, 0.25f), 0.5f);
    s->loop = true;
    s->Play();
    s->PlayOneShot(Constant(0.05f, 0.5f));
    s->PlayOneShot(Constant(0.05f, 0.5f), 0.5f);
    t.Step(Dt);
    // 0.5 × (0.25 + 0.5 + 0.25)
    for (int16_t v : Null().LastBlock()) ASSERT_EQ(v, 16384);
    // Each one-shot lasts 0.05 s, or 3 frames, and this makes 4. Only the looping clip is left, at
    // 0.5 * 0.25 = 0.125, which gives 4096.
    t.Step(Dt, 3);  // past both one-shots
    for (int16_t v : Null().LastBlock()) ASSERT_EQ(v, 4096);
    EXPECT_TRUE(s->IsPlaying());

    // Stopped source: a one-shot alone does not make it playing; Stop cuts it.
    s->Stop();
    s->PlayOneShot(Constant(1, 0.5f));
    EXPECT_FALSE(s->IsPlaying());
    t.Step(Dt);
    // The source's volume applies to one-shots as well: 0.5 * 0.5 * 32767 rounds to 8192.
    EXPECT_EQ(Null().LastBlock().front(), 8192);
    s->Stop();
    t.Step(Dt);
    EXPECT_EQ(Null().LastBlock().front(), 0);

    // More than the limit: the oldest go, the sum stays bounded.
    for (int i = 0; i < AudioSource::MaxOneShots + 3; ++i) s->PlayOneShot(Constant(1, 0.01f));
    t.Step(Dt);
    EXPECT_EQ(Null().LastBlock().front(),
              static_cast<int16_t>(std::lround(0.5f * 0.01f * AudioSource::MaxOneShots * 32767)));
}

TEST_F(AudioPlayback, LoadsFromTemplatesPlaysOnAwakeAndStopsWhenDeactivated) {
    Tests::TempDir dir;
    dir.Write("Sounds/Beep.wav", Wav(1, 22050, std::vector<int16_t>(22050, 8192)));
    Tests::TestEngine e(dir.path());
    SceneObject* o = e.SpawnJson(R"({"name": "Music", "components": [{"type": "AudioSource",
        "clip": "Sounds/Beep", "volume": 0.5, "pitch": 1.5, "loop": true, "playOnAwake": true}]})");
    ASSERT_TRUE(o);
    auto* s = o->GetComponent<AudioSource>();
    ASSERT_TRUE(s && s->clip);
    // One second at 22050 Hz is resampled on loading to one second at the mixer's rate.
    EXPECT_EQ(s->clip->Frames(), AudioClip::SampleRate);
    EXPECT_TRUE(s->IsPlaying());
    // One second at pitch 1.5 covers 1.5 s of a looping 1 s clip, so the position wraps to 0.5.
    e.Step(Dt, 60);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_NEAR(s->GetTime(), 0.5f, Sample);

    o->SetActive(false);
    EXPECT_FALSE(s->IsPlaying());
    // Play on an inactive object leaves the source stopped and logs a warning. Activating the
    // object again then starts it without another call to Play.
    s->Play();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(e.log().Contains(LogLevel::Warning, "cannot play while inactive"));
    o->SetActive(true);
    EXPECT_TRUE(s->IsPlaying());

    // A clip that cannot be loaded makes the whole template fail, and the template's error carries
    // the name of the missing sound file.
    auto bad = TemplateAsset::FromJson(&e.resources(), "Prefabs/Radio",
                                       Json::parse(R"({"name": "Radio", "components": [{"type": "AudioSource",
                                           "clip": "Sounds/Nothing"}]})"));
    EXPECT_FALSE(bad);
    EXPECT_NE(bad.Error().find("Sounds/Nothing.wav"), std::string::npos) << bad.Error();
}

}  // namespace
}  // namespace Gv::AudioTests
