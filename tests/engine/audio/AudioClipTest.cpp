/*
 * Builds WAV files byte by byte and checks what AudioClip makes of them: channels, frames, float
 * samples and length, or an error that names the file and the fault. Some go through the resource
 * folder of a test engine, which also covers path lookup and logging, and others go straight to
 * FromWav. Samples come out interleaved and at the mixer's rate, whatever rate the file had.
 */
#include <gtest/gtest.h>

#include "AudioTestSupport.h"

namespace Gv::AudioTests {
namespace {

TEST(AudioClip, ReadsStereoPcmFromTheResourceFolderWithExtraChunks) {
    Tests::TempDir dir;
    // A metadata chunk of odd size (padded) before the samples must be skipped.
    std::string chunks = FormatChunk(2, AudioClip::SampleRate) + "LIST";
    // The chunk declares 3 bytes but takes up 4, the last being padding. A reader that moved on by
    // 3 would miss the start of the data chunk.
    Put32(chunks, 3);
    chunks += std::string("abc\0", 4);
    chunks += DataChunk({16384, -16384, 32767, -32768});
    dir.Write("Sounds/Tone.wav", Riff(chunks));
    Tests::TestEngine t(dir.path());

    auto clip = t.resources().Load<AudioClip>("Sounds/Tone");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), "Sounds/Tone");
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->Frames(), 2);
    // Values are divided by 32768, so -32768 becomes exactly -1 while 32767 stays just under 1.
    // The file already has the mixer's rate, so nothing is interpolated and exact comparison
    // works.
    EXPECT_EQ(clip->Samples(), (std::vector<float>{0.5f, -0.5f, 32767.0f / 32768.0f, -1.0f}));
}

TEST(AudioClip, ResamplesOtherRatesToTheMixerRate) {
    // 22050 Hz doubles: new frames fall half-way between the old ones; the last holds.
    auto half = AudioClip::FromWav(Wav(1, 22050, {0, 16384, -16384}), "half.wav");
    ASSERT_TRUE(half) << half.Error();
    auto clip = *half;
    EXPECT_EQ(clip->Frames(), 6);
    // The new frames read the old ones at 0, 0.5, 1, 1.5, 2 and 2.5. Position 1.5 lies between 0.5
    // and -0.5 and gives 0, and 2.5 has no right neighbour.
    EXPECT_EQ(clip->Samples(), (std::vector<float>{0, 0.25f, 0.5f, 0, -0.5f, -0.5f}));
    EXPECT_FLOAT_EQ(clip->Length(), 6.0f / AudioClip::SampleRate);

    // 48000 Hz: one second stays one second.
    auto longer = AudioClip::FromWav(Wav(2, 48000, std::vector<int16_t>(96000, 100)), "48k.wav");
    ASSERT_TRUE(longer) << longer.Error();
    // The 96000 values are 48000 stereo frames. They are all equal, so interpolation leaves the
    // last one unchanged.
    EXPECT_EQ((*longer)->Frames(), AudioClip::SampleRate);
    EXPECT_FLOAT_EQ((*longer)->Samples().back(), 100.0f / 32768.0f);
}

TEST(AudioClip, MalformedFilesAreReportedWithTheFileAndTheFault) {
    // A valid format chunk, so that a case using it fails for its own fault. Truncated holds five
    // 2-byte samples, 10 bytes against 100 declared, and HalfFrame has three samples for two
    // channels.
    const std::string fmt = FormatChunk(1, 44100);
    struct Case {
        const char* name;
        std::string bytes;
        const char* fault;
    } cases[] = {
        {"Empty", "", "not a WAV file"},
        {"Text", "this is not a sound at all", "not a WAV file"},
        {"Truncated", Riff(fmt + DataChunk({1, 2, 3, 4, 5}, 100)),
         "truncated: the data chunk declares 100 bytes but 10"},
        {"HalfFrame", Riff(FormatChunk(2, 44100) + DataChunk({1, 2, 3})), "inside a sample frame"},
        {"EightBit", Riff(FormatChunk(1, 44100, 8) + DataChunk({1})), "8-bit"},
        {"FloatSamples", Riff(FormatChunk(1, 44100, 32, 3) + DataChunk({1, 2})), "encoding 3"},
        {"Surround", Riff(FormatChunk(6, 44100) + DataChunk(std::vector<int16_t>(6))), "channel count 6"},
        {"NoData", Riff(fmt), "no data chunk"},
        {"DataFirst", Riff(DataChunk({1, 2}) + fmt), "before the fmt chunk"},
        {"Silent", Riff(fmt + DataChunk({})), "no samples"},
        {"CutFormat", Riff(fmt.substr(0, 14)), "truncated fmt chunk"},
    };
    Tests::TempDir dir;
    for (const Case& c : cases) dir.Write(std::string("Sounds/") + c.name + ".wav", c.bytes);
    Tests::TestEngine t(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The resource path has no extension; the error and the log must give the file name with
        // .wav added.
        const std::string path = std::string("Sounds/") + c.name;
        auto clip = t.resources().TryLoad<AudioClip>(path);
        EXPECT_FALSE(clip);
        const std::string error = clip.Error();
        EXPECT_NE(error.find(path + ".wav: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
        EXPECT_TRUE(t.log().Contains(LogLevel::Error, path + ".wav")) << error;
    }
    auto missing = t.resources().TryLoad<AudioClip>("Sounds/Missing");
    EXPECT_FALSE(missing);
    const std::string error = missing.Error();
    EXPECT_NE(error.find("Sounds/Missing.wav"), std::string::npos) << error;
}

}  // namespace
}  // namespace Gv::AudioTests
