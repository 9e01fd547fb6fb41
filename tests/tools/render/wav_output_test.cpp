// The render's file: a plain WAV while its sizes fit 32 bits, RF64 where the render
// may grow past them, each read back value for value and laid out byte for byte as
// libsndfile lays out the same values written at once.
#include "tools/render/wav_output.h"

#include "tools/files/input_error.h"

#include <gtest/gtest.h>

#include <sndfile.h>
#include <sys/resource.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

using tbx::render::kPlainWavDataLimit;
using tbx::render::SampleFormat;
using tbx::render::toPcm16;
using tbx::render::WavOutput;

namespace {

// Each case writes the same 300 frames, so mostFrames is only the bound handed to WavOutput, not a
// length that reaches the disk.
struct ContainerCase {
    const char* what;
    int64_t mostFrames;
    int channels;
    SampleFormat format;
    int container; // as libsndfile reads the file back
};

// The division rounds down to whole frames, so the result still fits the limit and one frame more
// does not. Eight float channels take 32 bytes a frame, which gives kPlainWavDataLimit / 32.
int64_t plainFrames(int channels, SampleFormat format) {
    const uint64_t bytes = format == SampleFormat::Float32 ? 4 : 2;
    return static_cast<int64_t>(kPlainWavDataLimit / (bytes * static_cast<uint64_t>(channels)));
}

TEST(WavOutput, TheContainerFollowsTheLongestTheRenderCanBe) {
    constexpr auto kFloat = SampleFormat::Float32;
    constexpr auto kPcm16 = SampleFormat::Pcm16;
    // A file written as RF64 that stays short is a WAV with an extended format record.
    const ContainerCase cases[] = {
        {"a short render", 1000, 8, kFloat, SF_FORMAT_WAV},
        {"the longest plain float render", plainFrames(8, kFloat), 8, kFloat, SF_FORMAT_WAV},
        {"a frame longer", plainFrames(8, kFloat) + 1, 8, kFloat, SF_FORMAT_WAVEX},
        {"the longest plain 16-bit mix", plainFrames(2, kPcm16), 2, kPcm16, SF_FORMAT_WAV},
        {"a frame longer in 16 bits", plainFrames(2, kPcm16) + 1, 2, kPcm16, SF_FORMAT_WAVEX},
        {"a day at the highest rate", int64_t{86400} * 768000, 8, kFloat, SF_FORMAT_WAVEX},
    };
    // mkdtemp overwrites the X's in place, so the path has to be a writable string, and it then
    // holds the real folder name.
    std::string folder = (std::filesystem::temp_directory_path() / "tbx-wav-out-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    for (const ContainerCase& c : cases) {
        const std::string path = folder + "/out.wav";
        constexpr int kFrames = 300;
        // With eight channels this is 2400 interleaved values. The 0.9 amplitude keeps them inside
        // full scale, so nothing clips here.
        std::vector<float> values(static_cast<std::size_t>(kFrames * c.channels));
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = 0.9f * static_cast<float>(std::sin(0.01 * static_cast<double>(i)));
        {
            // The inner scope ends the writer's life before libsndfile opens the same path. The
            // next case reuses that path too.
            WavOutput out(path, c.channels, 48000, c.format, c.mostFrames);
            out.write(values.data(), kFrames);
            out.commit();
        }
        SF_INFO info{};
        SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
        ASSERT_NE(file, nullptr) << c.what << ": " << sf_strerror(nullptr);
        const int encoding = c.format == kFloat ? SF_FORMAT_FLOAT : SF_FORMAT_PCM_16;
        // The comparison covers the whole format word, so a wrong container, a wrong encoding or
        // an extra flag fails it.
        EXPECT_EQ(info.format, c.container | encoding) << c.what;
        EXPECT_EQ(info.channels, c.channels) << c.what;
        EXPECT_EQ(info.frames, kFrames) << c.what;
        std::vector<float> back(values.size());
        EXPECT_EQ(sf_readf_float(file, back.data(), kFrames), kFrames) << c.what;
        sf_close(file);
        for (std::size_t i = 0; i < values.size(); ++i) {
            bool clipped = false;
            // libsndfile reads 16-bit values as floats by dividing by 32768. The expected value
            // takes the same way: 0.5 becomes 16384 and comes back as exactly 0.5, so the test can
            // ask for equality.
            const float expected =
                c.format == kFloat ? values[i] : toPcm16(values[i], &clipped) / 32768.0f;
            ASSERT_EQ(back[i], expected) << c.what << ", value " << i;
        }
    }
    std::filesystem::remove_all(folder);
}

} // namespace

namespace {

// A file's bytes, the time stamp of its PEAK chunk (seconds since 1970) left out.
std::vector<uint8_t> bytesOf(const std::string& path) {
    // A file that does not open yields an empty vector.
    std::vector<uint8_t> bytes;
    if (std::FILE* in = std::fopen(path.c_str(), "rb")) {
        // An int keeps EOF apart from a data byte of 0xFF.
        int c = 0;
        while ((c = std::fgetc(in)) != EOF)
            bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(in);
    }
    // The search goes byte by byte, starting after the 12 bytes of RIFF id, size and WAVE. The
    // test on i + 16 keeps the fill below inside the vector, and the 4096 limit keeps the search
    // near the header.
    for (std::size_t i = 12; i + 16 <= bytes.size() && i < 4096; ++i)
        if (std::memcmp(bytes.data() + i, "PEAK", 4) == 0) {
            // The chunk's id, size and version take 12 bytes and the time stamp the next four.
            // Left in, it would make two equal files differ when they were written in different
            // seconds.
            std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(i) + 12,
                      bytes.begin() + static_cast<std::ptrdiff_t>(i) + 16, 0);
            break;
        }
    return bytes;
}

// Full-scale values with their peaks where a reader must find the first of them:
// a channel peaks twice at its largest, once negative; some values are -0.0 and
// some beyond full scale.
std::vector<float> testValues(int64_t frames, int channels) {
    std::vector<float> values(static_cast<std::size_t>(frames * channels));
    // A fixed seed gives the same values on every run; the unsigned arithmetic wraps modulo 2^32.
    uint32_t noise = 99;
    for (std::size_t i = 0; i < values.size(); ++i) {
        noise = noise * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly. Divided by 2^24 they lie in [0, 1), so the value
        // lies between -0.8 and 0.8, below the peaks set later.
        values[i] = (static_cast<float>(noise >> 8) / 16777216.0f - 0.5f) * 1.6f;
        if (noise % 11 == 0) values[i] = -0.0f;
    }
    // With one frame, frames - 1 - c % 2 would be -1 for the second channel, so very short files
    // get no peaks.
    for (int c = 0; c < channels && frames > 2; ++c) {
        const auto at = [&](int64_t f) -> float& {
            return values[static_cast<std::size_t>(f * channels + c)];
        };
        // For 100000 stereo frames, channel 0 gets -1.25 at frame 33333 and 1.25 at 99999, channel
        // 1 gets -1.26 at 33334 and 1.26 at 99998. Equal magnitudes make the choice of the first
        // one visible in the PEAK chunk.
        at(frames / 3 + c) = -1.25f - 0.01f * c;
        at(frames - 1 - c % 2) = 1.25f + 0.01f * c;
    }
    return values;
}

// Here frames is the count really written; rf64 changes only the bound given to WavOutput and the
// format asked of libsndfile.
struct PieceCase {
    const char* what;
    int channels;
    SampleFormat format;
    int64_t frames;
    bool rf64; // opened for a render that may outgrow a plain WAV file
};

TEST(WavOutput, CallsOfAnySizeGiveTheBytesOfOneWholeWriteByLibsndfile) {
    constexpr auto kFloat = SampleFormat::Float32;
    constexpr auto kPcm16 = SampleFormat::Pcm16;
    const PieceCase cases[] = {
        {"an empty float file", 2, kFloat, 0, false},
        {"an empty 16-bit file", 8, kPcm16, 0, false},
        {"one frame", 1, kFloat, 1, false},
        {"a stereo mix of several pieces", 2, kFloat, 100000, false},
        {"eight outputs of several pieces", 8, kFloat, 30011, false},
        {"three channels, which share no lanes", 3, kFloat, 40000, false},
        {"eleven channels, more than the lanes", 11, kFloat, 5000, false},
        {"eight 16-bit outputs", 8, kPcm16, 70001, false},
        {"a mono 16-bit file", 1, kPcm16, 300001, false},
        {"a float RF64 file that stayed small", 8, kFloat, 20000, true},
        {"a 16-bit RF64 file that stayed small", 2, kPcm16, 200000, true},
    };
    // The sizes of the calls, in turn; floats go through the room of the piece
    // every other call where it has room for them.
    const int64_t calls[] = {1, 7, 512, 3000, 64, 40000, 511, 100};
    std::string folder = (std::filesystem::temp_directory_path() / "tbx-wav-out-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    for (const PieceCase& c : cases) {
        const std::vector<float> values = testValues(c.frames, c.channels);
        // A day at 768000 frames a second is 66,355,200,000 frames, past 32-bit sizes whatever the
        // format. The other cases give their exact length as the bound.
        const int64_t most = c.rf64 ? int64_t{86400} * 768000 : c.frames;
        int64_t clipped = 0;
        {
            WavOutput out(folder + "/ours.wav", c.channels, 48000, c.format, most);
            int64_t done = 0;
            // An empty case skips the loop and goes straight to commit, so headers without data
            // are compared as well.
            for (int call = 0; done < c.frames; ++call) {
                // The last call is cut to what is left. Of 5000 frames, the first five calls take
                // 3584, and the sixth writes 1416 instead of 40000.
                const int64_t frames = std::min(calls[call % std::size(calls)], c.frames - done);
                const float* from = values.data() + done * c.channels;
                // The table has eight sizes, so the odd calls are the ones of 7, 3000, 40000 and
                // 100 frames. A null room sends the same values through write instead.
                float* room = call % 2 ? out.floatRoom(frames) : nullptr;
                if (room != nullptr) {
                    std::copy(from, from + frames * c.channels, room);
                    // The values must be in the room before wrote counts them as part of the file.
                    out.wrote(frames);
                } else {
                    out.write(from, frames);
                }
                done += frames;
            }
            out.commit();
            clipped = out.clippedValues();
        }
        SF_INFO info{};
        info.samplerate = 48000;
        info.channels = c.channels;
        info.format = (c.rf64 ? SF_FORMAT_RF64 : SF_FORMAT_WAV) |
                      (c.format == kFloat ? SF_FORMAT_FLOAT : SF_FORMAT_PCM_16);
        SNDFILE* file = sf_open((folder + "/whole.wav").c_str(), SFM_WRITE, &info);
        ASSERT_NE(file, nullptr) << c.what << ": " << sf_strerror(nullptr);
        // The downgrade has to be asked for before any data is written. On closing, libsndfile
        // then turns a small RF64 file into a WAV one.
        if (c.rf64) sf_command(file, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
        int64_t expectedClipped = 0;
        if (c.format == kFloat) {
            sf_writef_float(file, values.data(), c.frames);
        } else {
            // toPcm16 makes the 16-bit values here, so that libsndfile stores them unchanged and
            // the comparison is about layout, not about two ways of rounding.
            std::vector<int16_t> pcm(values.size());
            for (std::size_t i = 0; i < values.size(); ++i) {
                bool beyond = false;
                pcm[i] = toPcm16(values[i], &beyond);
                expectedClipped += beyond;
            }
            sf_writef_short(file, pcm.data(), c.frames);
        }
        sf_close(file);
        const std::vector<uint8_t> ours = bytesOf(folder + "/ours.wav");
        const std::vector<uint8_t> whole = bytesOf(folder + "/whole.wav");
        EXPECT_EQ(ours.size(), whole.size()) << c.what;
        // The vectors are compared inside EXPECT_TRUE so that a failure prints the case and not
        // the bytes.
        EXPECT_TRUE(ours == whole) << c.what;
        // Float files must report zero although their peaks pass full scale, since expectedClipped
        // grows only in the 16-bit branch.
        EXPECT_EQ(clipped, expectedClipped) << c.what;
    }
    std::filesystem::remove_all(folder);
}

// The nearest 16-bit value by the library's rounding, clipped.
int16_t referencePcm16(float value, bool* clipped) {
    // In the default rounding mode nearbyint takes ties to even: 0.5 gives 0, while 1.5 and 2.5
    // both give 2.
    const float scaled = std::nearbyint(value * 32768.0f);
    *clipped = !(scaled <= 32767.0f && scaled >= -32768.0f);
    // The negated range test also holds for NaN, which counts as clipped and, not being below
    // zero, becomes 32767.
    if (*clipped) return scaled < 0.0f ? -32768 : 32767;
    return static_cast<int16_t>(scaled);
}

TEST(WavOutput, SixteenBitValuesAreTheNearestTiesToEvenClippedToRange) {
    // Near the ends ties matter: 32767.5 steps round to 32768 and clip, while -32768.5 steps round
    // to -32768, which is still in range.
    std::vector<float> values = {0.0f,
                                 -0.0f,
                                 0.5f / 32768,
                                 1.5f / 32768,
                                 2.5f / 32768,
                                 -0.5f / 32768,
                                 -2.5f / 32768,
                                 32767.0f / 32768,
                                 32767.5f / 32768,
                                 -1.0f,
                                 -32768.5f / 32768,
                                 -32769.0f / 32768,
                                 4194304.0f / 32768,
                                 -4194304.0f / 32768,
                                 1e30f,
                                 -std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::quiet_NaN(),
                                 std::numeric_limits<float>::denorm_min()};
    // Every half step of the range and past it, and their neighbours.
    for (int32_t k = -70000; k <= 70000; ++k) {
        // Scaled by 32768 this is k / 2, so an odd k lies exactly between two 16-bit values: k = 3
        // is 1.5 steps. The ends reach 35000 steps either way.
        const float v = static_cast<float>(k) / 65536.0f;
        values.push_back(v);
        // One float above or below a tie is no tie any more: 0.5 steps give 0, but the next float
        // up gives 1.
        values.push_back(std::nextafter(v, 2.0f));
        values.push_back(std::nextafter(v, -2.0f));
    }
    uint32_t bits = 1;
    for (int i = 0; i < 1000000; ++i) {
        bits = bits * 1664525u + 1013904223u;
        // Taking the integer as a bit pattern reaches exponents that evenly spread numbers would
        // hardly meet, from denormals to huge values.
        values.push_back(std::bit_cast<float>(bits));
    }
    for (float v : values) {
        bool clipped = false, expectedClipped = false;
        const int16_t expected = referencePcm16(v, &expectedClipped);
        ASSERT_EQ(toPcm16(v, &clipped), expected) << v;
        // The flag needs its own check, because 32767 is both a value in range and the result of
        // clipping.
        ASSERT_EQ(clipped, expectedClipped) << v;
    }
}

TEST(WavOutput, AWriteTheDiskRefusesIsNamedAndLeavesNothingBehind) {
    std::string folder = (std::filesystem::temp_directory_path() / "tbx-wav-out-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    // Files of this process may not grow past 200 KB while the render writes 800 KB.
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // Passing the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write fail with EFBIG, the error the message must name.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    // Only the soft limit goes down, so the process may raise it again afterwards.
    small.rlim_cur = 200000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string message;
    try {
        const std::vector<float> values(100000 * 2, 0.25f);
        // The writer lives inside the try block, so it is destroyed before the folder is examined.
        WavOutput out(folder + "/out.wav", 2, 48000, SampleFormat::Float32, 100000);
        // These are 200 calls of 4000 bytes. Whether a write or commit reports the failure, the
        // same catch receives it.
        for (int64_t f = 0; f < 100000; f += 500)
            out.write(values.data() + 2 * f, 500);
        out.commit();
    } catch (const tbx::files::InputError& error) {
        message = error.what();
    }
    // The limit and the handler belong to the whole process, so both are put back before anything
    // else is checked.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    // If nothing was thrown, message is still empty and this fails.
    EXPECT_EQ(message, folder + "/out.wav: cannot be written: " + std::strerror(EFBIG));
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    std::filesystem::remove_all(folder);
}

} // namespace
