// Long random performances, block by block, against a model of the voice pool and
// the renderer written the plain way: one frame at a time, straight from the rules,
// each host block in one go. Random kits, notes, block sizes (0 included), mute groups,
// controller 126 and program changes reach the vector loops' tails, pool exhaustion,
// every output pair, and host blocks of many pieces with start offsets and cut-offs on,
// beside and between the pieces' boundaries.
#include "tests/engine/engine_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

using tbx::kNumChannels;
using tbx::kNumVoices;
using tbx::kSampleScale;
using tbx::Renderer;
using tbx::host::AudioBuffers;
using tbx::testing::EngineTest;

namespace {

struct ModelChannel {
    bool loaded = false;
    std::vector<int16_t> values;
    uint32_t channels = 1;
    float volume = 1.0f, gainLeft = 1.0f, gainRight = 1.0f;
    int32_t pair = 0, group = 0, rootFwd = 0, rootRvs = 0;
};

struct ModelVoice {
    bool active = false, reverse = false, stopPending = false;
    int32_t channel = 0, position = 0, velocity = 0, startDelta = 0, stopDelta = 0;
};

struct Model {
    ModelChannel channels[kNumChannels];
    ModelVoice voices[kNumVoices];

    int32_t nextFree(int32_t at) const {
        while (at < kNumVoices && voices[at].active)
            ++at;
        return at;
    }

    void events(const std::vector<VstMidiEvent>& list) {
        int32_t at = 0;
        for (const VstMidiEvent& e : list) {
            at = nextFree(at);
            if (at >= kNumVoices) continue;
            const int status = static_cast<uint8_t>(e.midiData[0]) & 0xF0;
            const int data1 = static_cast<uint8_t>(e.midiData[1]);
            const int data2 = static_cast<uint8_t>(e.midiData[2]);
            if (status == 0xB0 && data1 == 126) {
                for (ModelVoice& v : voices)
                    v.active = false;
            } else if (status == 0x90 && (data2 & 0x7F) != 0) {
                for (int32_t c = 0; c < kNumChannels && at < kNumVoices; ++c) {
                    const ModelChannel& ch = channels[c];
                    const int note = data1 & 0x7F;
                    if (!ch.loaded || (ch.rootFwd != note && ch.rootRvs != note)) continue;
                    ModelVoice& v = voices[at];
                    const auto count = static_cast<int32_t>(ch.values.size());
                    v = {true, ch.rootRvs == note, false, c, 0, data2 & 0x7F, e.deltaFrames, 0};
                    if (v.reverse) v.position = ch.channels == 2 ? 2 * (count / 2) - 1 : count - 1;
                    for (ModelVoice& other : voices) {
                        if (&other == &v || !other.active || ch.group == 0) continue;
                        if (channels[other.channel].group != ch.group) continue;
                        other.stopPending = true;
                        other.stopDelta = e.deltaFrames;
                    }
                    at = nextFree(at);
                }
            }
        }
    }

    // A program change: every playing voice is cut off at the next block's frame 0.
    void stopAtNextBlock() {
        for (ModelVoice& v : voices) {
            if (!v.active) continue;
            v.stopPending = true;
            v.stopDelta = 0;
        }
    }

    void render(std::vector<std::vector<float>>& out, int32_t frames) {
        for (ModelVoice& v : voices) {
            if (!v.active) continue;
            const ModelChannel& ch = channels[v.channel];
            const double scale = v.velocity * 0.007874015748031496;
            const auto gl = static_cast<float>(scale * ch.gainLeft * ch.volume);
            const auto gr = static_cast<float>(scale * ch.gainRight * ch.volume);
            const int32_t s = v.startDelta >= 0 && v.startDelta < frames ? v.startDelta : 0;
            v.startDelta = 0;
            int32_t end = frames;
            if (v.stopPending) {
                end = v.stopDelta >= 0 && v.stopDelta < frames ? v.stopDelta : 0;
                v.active = v.stopPending = false;
            }
            const auto count = static_cast<int32_t>(ch.values.size());
            const int32_t step = ch.channels == 2 ? 2 : 1;
            const int32_t remaining = v.reverse ? v.position + 1 : count - v.position;
            const int32_t n = end > s ? end - s : 0;
            if (step * n >= remaining) {
                end = s + remaining / step;
                v.active = false;
            }
            std::vector<float>& left = out[2 * ch.pair];
            std::vector<float>& right = out[2 * ch.pair + 1];
            for (int32_t f = s; f < end; ++f) {
                if (ch.channels == 1) {
                    const float x = ch.values[v.position];
                    left[f] += x * gl * kSampleScale;
                    right[f] += x * gr * kSampleScale;
                    v.position += v.reverse ? -1 : 1;
                } else if (!v.reverse) {
                    left[f] += static_cast<float>(ch.values[v.position]) * gl * kSampleScale;
                    right[f] += static_cast<float>(ch.values[v.position + 1]) * gr * kSampleScale;
                    v.position += 2;
                } else {
                    right[f] += static_cast<float>(ch.values[v.position]) * gr * kSampleScale;
                    left[f] += static_cast<float>(ch.values[v.position - 1]) * gl * kSampleScale;
                    v.position -= 2;
                }
            }
        }
    }
};

// One performance: the block sizes it draws from, and how often a note's offset is put
// on or beside a piece boundary of the block rather than anywhere in it.
struct Performance {
    const char* what;
    uint32_t seed;
    int32_t blocks;
    std::vector<int32_t> blockSizes;
    int32_t mostEvents;      // a block's events: 0 to this many
    int32_t boundaryInEight; // of eight offsets, how many are near a piece boundary
    bool fillsThePool;       // blocks short enough for the long samples' voices to pile up
};

void PrintTo(const Performance& performance, std::ostream* out) { *out << performance.what; }

class RenderReference : public EngineTest, public ::testing::WithParamInterface<Performance> {};

TEST_P(RenderReference, MatchesThePlainModelAndReplacingMatchesAdding) {
    const Performance& performance = GetParam();
    std::mt19937 random(performance.seed);
    auto pick = [&](int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(random);
    };
    auto unit = [&] { return std::uniform_real_distribution<float>(0.0f, 1.0f)(random); };
    // A frame offset for a block of `frames`: anywhere, a little outside included, or one
    // frame either side of a piece boundary or on it, the block's end included.
    auto offset = [&](int32_t frames) {
        if (pick(0, 7) >= performance.boundaryInEight) return pick(-3, frames + 3);
        const int32_t piece = static_cast<int32_t>(Renderer::kPieceFrames);
        return pick(0, frames / piece) * piece + pick(-1, 1);
    };

    // The same performance into a second engine that renders with replace.
    auto replacing = std::make_unique<tbx::testing::Engine>();
    Model model;
    // Lengths from one value to many blocks; long ones make the pool run full.
    const int32_t channels[] = {0, 1, 2, 5, 8, 13, 21, 34, 40, 47};
    const int32_t lengths[] = {40000, 1, 2, 3, 7, 17, 100, 513, 5000, 30001};
    const int32_t groups[] = {0, 2, 1, 2, 1, 0, 0, 0, 1, 0};
    for (int32_t i = 0; i < 10; ++i) {
        ModelChannel& ch = model.channels[channels[i]];
        ch.loaded = true;
        ch.channels = 1 + i % 2;
        ch.values.resize(lengths[i]);
        for (int16_t& v : ch.values)
            v = static_cast<int16_t>(pick(-32768, 32767));
        ch.volume = unit();
        ch.gainLeft = unit();
        ch.gainRight = unit();
        ch.pair = pick(0, 3);
        ch.group = groups[i];
        ch.rootFwd = pick(60, 66);
        ch.rootRvs = pick(0, 3) == 0 ? 0 : pick(70, 72);
        for (tbx::testing::Engine* s : {engine.get(), replacing.get()}) {
            tbx::SampleSlot& slot = s->slots[channels[i]];
            ASSERT_TRUE(tbx::testing::fillSlot(slot, ch.values, ch.channels));
            slot.volume.store(ch.volume);
            slot.gainLeft.store(ch.gainLeft);
            slot.gainRight.store(ch.gainRight);
            slot.outputPair.store(ch.pair);
            slot.muteGroup.store(ch.group);
            slot.rootFwd.store(ch.rootFwd);
            slot.rootRvs.store(ch.rootRvs);
        }
    }

    const std::vector<int32_t>& blockSizes = performance.blockSizes;
    const int32_t largest = *std::max_element(blockSizes.begin(), blockSizes.end());
    const int32_t notes[] = {0, 60, 61, 62, 63, 64, 65, 66, 70, 71, 72};
    AudioBuffers added(8, std::max(largest, 1));
    AudioBuffers replaced(8, std::max(largest, 1));
    std::vector<std::vector<float>> expected(8, std::vector<float>(std::max(largest, 1)));
    int mostVoices = 0;
    for (int32_t block = 0; block < performance.blocks; ++block) {
        const auto frames = blockSizes[pick(0, static_cast<int32_t>(blockSizes.size()) - 1)];
        std::vector<VstMidiEvent> events;
        for (int32_t e = pick(0, performance.mostEvents); e > 0; --e) {
            const int32_t delta = offset(frames);
            // About one controller 126 in 25 blocks of the most events.
            if (pick(0, 25 * performance.mostEvents) == 0)
                events.push_back(tbx::host::midiEvent(delta, 0xB3, 126, 0));
            else
                events.push_back(tbx::testing::noteOn(delta, notes[pick(0, 10)], pick(0, 127)));
        }
        model.events(events);
        send(events);
        replacing->send(events);
        if (pick(0, 100) == 0) {
            model.stopAtNextBlock();
            engine->voices.stopAtNextBlock();
            replacing->voices.stopAtNextBlock();
        }

        for (std::vector<float>& out : expected)
            std::fill(out.begin(), out.end(), 0.0f);
        model.render(expected, frames);
        added.fill(0.0f);
        engine->renderer.add(added.data(), frames);
        replaced.fill(123.0f);
        replacing->renderer.replace(replaced.data(), frames);

        for (int32_t o = 0; o < 8; ++o) {
            const std::size_t bytes = frames * sizeof(float);
            ASSERT_EQ(std::memcmp(added.channel(o).data(), expected[o].data(), bytes), 0)
                << "block " << block << " of " << frames << " frames, output " << o;
            ASSERT_EQ(std::memcmp(replaced.channel(o).data(), expected[o].data(), bytes), 0)
                << "block " << block << " of " << frames << " frames, output " << o;
        }
        int sounding = 0;
        for (int32_t i = 0; i < kNumVoices; ++i) {
            ASSERT_EQ(engine->voices[i].active.load(), model.voices[i].active) << block << ' ' << i;
            ASSERT_EQ(engine->voices[i].position, model.voices[i].position) << block << ' ' << i;
            sounding += model.voices[i].active ? 1 : 0;
        }
        mostVoices = std::max(mostVoices, sounding);
    }
    if (performance.fillsThePool) {
        EXPECT_EQ(mostVoices, kNumVoices);
    }
}

const Performance kPerformances[] = {
    {"blocksOfOnePiece", 2024, 1500, {0, 1, 2, 3, 5, 8, 15, 16, 17, 64, 100, 256, 512}, 8, 0, true},
    {"hostBlocksOfManyPieces",
     7,
     400,
     {1, 255, 257, 511, 513, 1000, 1023, 1024, 1025, 1536, 2047, 3000, 4096, 4097, 8191, 8192},
     40,
     5,
     false},
};

INSTANTIATE_TEST_SUITE_P(Performances, RenderReference, ::testing::ValuesIn(kPerformances),
                         [](const ::testing::TestParamInfo<Performance>& info) {
                             return std::string(info.param.what);
                         });

} // namespace
