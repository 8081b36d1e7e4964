/*
 * Turns 16-bit PCM WAV bytes, or samples already in memory, into float clips at the mixer's rate.
 * LoadAsset reads the file and passes its bytes to FromWav, which walks the RIFF chunks, checks
 * the format and converts the samples. Both routes end in FromSamples, which drops an incomplete
 * last frame, resamples and sets the frame count. Bad WAV data comes back as a LoadFailure with
 * the file name and the reason.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Resources.h"

namespace Gv {

namespace {

// Reads little-endian, the byte order of WAV, whatever the host's order or the pointer's
// alignment. The unsigned view keeps a byte such as 0x80 from being sign-extended.
uint16_t U16(const char* p) {
    auto b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t U32(const char* p) {
    auto b = reinterpret_cast<const unsigned char*>(p);
    // Each byte is widened before its shift, because a byte of 0x80 or more shifted by 24 would
    // not fit a signed int.
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
           (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

// Linear interpolation from `rate` to the mixer's rate; a clip already at that rate is kept as it is.
std::vector<float> Resample(std::vector<float> in, int channels, int rate) {
    if (rate == AudioClip::SampleRate || in.empty()) return in;
    const int64_t inFrames = static_cast<int64_t>(in.size()) / channels;
    // One frame at 384000 Hz would round to 0 output frames; the minimum of 1 keeps a non-empty
    // clip non-empty.
    const int64_t outFrames =
        std::max<int64_t>(1, std::llround(static_cast<double>(inFrames) * AudioClip::SampleRate / rate));
    std::vector<float> out(static_cast<size_t>(outFrames * channels));
    const double step = static_cast<double>(rate) / AudioClip::SampleRate;
    for (int64_t i = 0; i < outFrames; ++i) {
        // From 22050 Hz the step is 0.5, so output frame 3 reads position 1.5, halfway between
        // input frames 1 and 2.
        double pos = static_cast<double>(i) * step;
        int64_t i0 = std::min(static_cast<int64_t>(pos), inFrames - 1);
        // The last input frame has no successor, so it is blended with itself and its value is
        // held.
        int64_t i1 = std::min(i0 + 1, inFrames - 1);
        float frac = static_cast<float>(pos - static_cast<double>(i0));
        for (int c = 0; c < channels; ++c) {
            float a = in[static_cast<size_t>(i0 * channels + c)],
                  b = in[static_cast<size_t>(i1 * channels + c)];
            out[static_cast<size_t>(i * channels + c)] = a + (b - a) * frac;
        }
    }
    return out;
}

}  // namespace

Loaded<std::shared_ptr<AudioClip>> AudioClip::LoadAsset(Resources& resources, const std::string& path) {
    const std::string file = path + ".wav";
    auto bytes = resources.ReadFile(file);
    if (!bytes) return bytes.Failure();
    auto clip = FromWav(*bytes, file);
    if (clip) (*clip)->name = path;
    return clip;
}

Loaded<std::shared_ptr<AudioClip>> AudioClip::FromWav(std::string_view bytes, const std::string& fileName) {
    auto fail = [&](const std::string& what) { return LoadFailure{fileName, "", "", what}; };
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
        return fail("not a WAV file (no RIFF/WAVE header)");

    int channels = 0, rate = 0;
    bool haveFormat = false;
    const char* data = bytes.data();
    size_t at = 12;
    // Each turn needs a whole 8-byte chunk header, so the subtraction for `present` cannot wrap
    // below zero. Chunks other than fmt and data are skipped.
    while (at + 8 <= bytes.size()) {
        std::string_view id = bytes.substr(at, 4);
        const size_t size = U32(data + at + 4);
        const size_t body = at + 8;
        const size_t present = bytes.size() - body;
        if (id == "fmt ") {
            if (size < 16 || present < 16) return fail("truncated fmt chunk");
            uint16_t tag = U16(data + body);
            channels = U16(data + body + 2);
            rate = static_cast<int>(U32(data + body + 4));
            uint16_t blockAlign = U16(data + body + 12);
            uint16_t bits = U16(data + body + 14);
            // The extensible header carries the real format in the first two bytes of its sub-format.
            if (tag == 0xFFFE && size >= 40 && present >= 40) tag = U16(data + body + 24);
            if (tag != 1) return fail("unsupported encoding " + std::to_string(tag) + " (only PCM is read)");
            if (bits != 16)
                return fail("unsupported " + std::to_string(bits) + "-bit samples (only 16-bit PCM is read)");
            if (channels != 1 && channels != 2)
                return fail("unsupported channel count " + std::to_string(channels) +
                            " (mono or stereo only)");
            if (rate < 1000 || rate > 384000) return fail("unsupported sample rate " + std::to_string(rate));
            if (blockAlign != channels * 2)
                return fail("inconsistent block size " + std::to_string(blockAlign));
            haveFormat = true;
        } else if (id == "data") {
            // Without a fmt chunk `channels` is still 0, and the remainder by frameBytes below
            // would divide by zero.
            if (!haveFormat) return fail("data chunk comes before the fmt chunk");
            if (size > present)
                return fail("truncated: the data chunk declares " + std::to_string(size) + " bytes but " +
                            std::to_string(present) + " are present");
            const size_t frameBytes = static_cast<size_t>(channels) * 2;
            if (size % frameBytes != 0) return fail("truncated: the data ends inside a sample frame");
            if (size == 0) return fail("holds no samples");
            std::vector<float> samples(size / 2);
            for (size_t i = 0; i < samples.size(); ++i)
                samples[i] = static_cast<float>(static_cast<int16_t>(U16(data + body + i * 2))) / 32768.0f;
            return FromSamples(fileName, std::move(samples), channels, rate);
        }
        if (size > present) return fail("truncated chunk '" + std::string(id) + "'");
        // A 5-byte chunk with its body at 20 puts the next header at 26. If the file ends without
        // the pad byte, `at` lands one past the end and the loop stops.
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    return fail(haveFormat ? "no data chunk" : "no fmt chunk");
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples, int channels,
                                                  int rate) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->channels = channels == 2 ? 2 : 1;
    // A trailing partial frame goes first, since Resample and the frame count divide by the
    // channel count: 5 stereo values become 4.
    samples.resize(samples.size() - samples.size() % static_cast<size_t>(clip->channels));
    clip->samples = Resample(std::move(samples), clip->channels, rate);
    clip->frames = static_cast<int64_t>(clip->samples.size()) / clip->channels;
    return clip;
}

}  // namespace Gv
