// One render through the built plug-in, pinned by a fingerprint of every output value's bits.
// The Linux and the Windows builds run the same test against the same number: the renderer
// gives both the same values for the same events, on whichever kernels the CPU chose.
#include "samples/sample_registry.h"
#include "tests/support/data_home.h"
#include "tests/support/tamborix_host.h"
#include "tests/support/wav_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace tbx::testing;
using tbx::host::AudioBuffers;
using tbx::host::midiEvent;

// A small generator of our own, so that both builds draw the same numbers.
class Numbers {
  public:
    uint32_t next() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state_ >> 33);
    }
    int32_t below(int32_t n) { return static_cast<int32_t>(next() % static_cast<uint32_t>(n)); }

  private:
    uint64_t state_ = 0x5eed;
};

uint64_t fnv1a(uint64_t hash, const void* bytes, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ p[i]) * 0x100000001b3ull;
    return hash;
}

TEST(RenderFingerprint, AGrooveOfEveryKindOfChannelGivesThePinnedValues) {
    ScratchFolder folder;
    DataHome dataHome(folder.path() + "/data");
    auto plugin = newTamborix();
    ASSERT_NE(plugin->effect(), nullptr);
    plugin->start();

    // Eight channels: mono and stereo, 16 and 8 bits, every output pair, two mute groups.
    Numbers numbers;
    for (int32_t c = 0; c < 8; ++c) {
        const uint16_t channels = c % 2 == 0 ? 1 : 2;
        const int32_t frames = 300 + 700 * c;
        std::string path;
        if (c % 3 == 2) {
            Bytes values;
            for (int32_t i = 0; i < frames * channels; ++i)
                values.push_back(static_cast<unsigned char>(numbers.next()));
            path = folder.write("hit" + std::to_string(c) + ".wav", wav8(channels, values));
        } else {
            std::vector<int16_t> values;
            for (int32_t i = 0; i < frames * channels; ++i)
                values.push_back(static_cast<int16_t>(numbers.next()));
            path = folder.write("hit" + std::to_string(c) + ".wav", wav16(channels, values));
        }
        ASSERT_FALSE(path.empty());
        plugin->setParameter(c, 0.15f + 0.1f * c);                 // volume
        plugin->setParameter(48 + c, c / 7.0f);                    // pan
        plugin->setParameter(96 + c, static_cast<float>(c % 3));   // mute group
        plugin->setParameter(144 + c, static_cast<float>(c % 4));  // output pair
        plugin->setParameter(192 + c, static_cast<float>(36 + c)); // forward root
        plugin->setParameter(240 + c, static_cast<float>(48 + c)); // reverse root
        plugin->setParameter(288 + c, static_cast<float>(tbx::storeSamplePath(path)));
    }
    plugin->dispatch(effSetProgram, 0, 0); // every sample loaded now

    // Blocks of awkward sizes; notes at any frame, forward and reverse, soft and loud.
    uint64_t hash = 0xcbf29ce484222325ull;
    std::vector<int64_t> sounding(8, 0); // values that are not silence, by output
    const int32_t blockSizes[] = {1024, 64, 1, 513, 256, 4096, 100, 2048};
    for (int32_t block = 0; block < 48; ++block) {
        const int32_t frames = blockSizes[block % 8];
        std::vector<VstMidiEvent> events;
        for (int32_t n = numbers.below(4); n > 0; --n) {
            const int32_t note = (numbers.below(2) == 0 ? 36 : 48) + numbers.below(8);
            events.push_back(midiEvent(numbers.below(frames), 0x90, static_cast<uint8_t>(note),
                                       static_cast<uint8_t>(1 + numbers.below(127))));
        }
        std::sort(events.begin(), events.end(),
                  [](const auto& a, const auto& b) { return a.deltaFrames < b.deltaFrames; });
        plugin->sendEvents(events);
        AudioBuffers out(8, frames, -9.0f);
        plugin->processReplacing(out.data(), frames);
        for (int32_t o = 0; o < 8; ++o)
            for (float v : out.channel(o)) {
                hash = fnv1a(hash, &v, sizeof v);
                sounding[o] += v != 0.0f;
            }
    }
    for (int32_t o = 0; o < 8; ++o)
        EXPECT_GT(sounding[o], 1000) << "output " << o;
    EXPECT_EQ(hash, 0xb901fdd942a61367ull) << std::hex << hash;
}

} // namespace
