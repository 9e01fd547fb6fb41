// The reference groove: eight channels of every kind (mono and stereo, 16 and 8 bits, every
// output pair, two mute groups) played by notes at any frame of blocks of awkward sizes,
// and a fingerprint of every output value's bits. Any face of the instrument renders it
// to the same number; the Linux and the Windows builds too, on whichever kernels the CPU
// chose.
#pragma once

#include "samples/sample_registry.h"
#include "tests/support/wav_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace tbx::testing {

inline constexpr uint64_t kReferenceGrooveFingerprint = 0xb901fdd942a61367ull;

struct GrooveNote {
    int32_t frame;
    uint8_t status, key, velocity;
};

struct GrooveRender {
    uint64_t fingerprint = 0xcbf29ce484222325ull;
    std::vector<int64_t> sounding = std::vector<int64_t>(8, 0); // non-silent values, by output
};

// A small generator of our own, so that both builds draw the same numbers.
class GrooveNumbers {
  public:
    uint32_t next() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state_ >> 33);
    }
    int32_t below(int32_t n) { return static_cast<int32_t>(next() % static_cast<uint32_t>(n)); }

  private:
    uint64_t state_ = 0x5eed;
};

inline uint64_t fnv1a(uint64_t hash, const void* bytes, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ p[i]) * 0x100000001b3ull;
    return hash;
}

// Face: setParameter(index, value); applyProgram(), after which every sample is loaded;
// send(notes), one event list; render(outputs, frames), replacing the eight outputs.
// The samples are written into folder and stored in the registry the test points to.
template <class Face> GrooveRender renderReferenceGroove(Face& face, const ScratchFolder& folder) {
    GrooveNumbers numbers;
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
        EXPECT_FALSE(path.empty());
        face.setParameter(c, 0.15f + 0.1f * c);                 // volume
        face.setParameter(48 + c, c / 7.0f);                    // pan
        face.setParameter(96 + c, static_cast<float>(c % 3));   // mute group
        face.setParameter(144 + c, static_cast<float>(c % 4));  // output pair
        face.setParameter(192 + c, static_cast<float>(36 + c)); // forward root
        face.setParameter(240 + c, static_cast<float>(48 + c)); // reverse root
        face.setParameter(288 + c, static_cast<float>(storeSamplePath(path)));
    }
    face.applyProgram();

    // Notes at any frame, forward and reverse, soft and loud.
    GrooveRender render;
    const int32_t blockSizes[] = {1024, 64, 1, 513, 256, 4096, 100, 2048};
    for (int32_t block = 0; block < 48; ++block) {
        const int32_t frames = blockSizes[block % 8];
        std::vector<GrooveNote> notes;
        for (int32_t n = numbers.below(4); n > 0; --n) {
            const int32_t key = (numbers.below(2) == 0 ? 36 : 48) + numbers.below(8);
            // The velocity is drawn before the frame: the order the pinned number was made in.
            const auto velocity = static_cast<uint8_t>(1 + numbers.below(127));
            notes.push_back({numbers.below(frames), 0x90, static_cast<uint8_t>(key), velocity});
        }
        std::sort(notes.begin(), notes.end(),
                  [](const auto& a, const auto& b) { return a.frame < b.frame; });
        face.send(notes);
        std::vector<std::vector<float>> out(8, std::vector<float>(frames, -9.0f));
        float* outputs[8];
        for (int32_t o = 0; o < 8; ++o)
            outputs[o] = out[o].data();
        face.render(outputs, frames);
        for (int32_t o = 0; o < 8; ++o)
            for (float v : out[o]) {
                render.fingerprint = fnv1a(render.fingerprint, &v, sizeof v);
                render.sounding[o] += v != 0.0f;
            }
    }
    return render;
}

} // namespace tbx::testing
