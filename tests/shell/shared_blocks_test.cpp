// Sample blocks shared by the channels and instances that play one file, while the audio
// thread renders: a block another holder lets go of (its instance closed, its channel
// emptied, its program switched) is never freed under a channel that still plays it.
// AddressSanitizer reports any read of a freed block, ThreadSanitizer any unordered access.
#include "samples/sample_registry.h"
#include "samples/shared_sample_blocks.h"
#include "shell/tamborix_synth.h"
#include "tests/support/message_log.h"
#include "tests/support/quiet_host.h"
#include "tests/support/wav_bytes.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace tbx::testing;
using namespace std::chrono_literals;

constexpr int32_t kBlock = 256;
constexpr int32_t kFrames = 100; // a note ends within its block
constexpr int32_t kSampleIdParameter = 288;

std::vector<int16_t> stereoValues(int32_t seed) {
    std::vector<int16_t> values;
    for (int32_t f = 0; f < kFrames; ++f) {
        values.push_back(static_cast<int16_t>(f * 160 - 16000 + seed));
        values.push_back(static_cast<int16_t>(16000 - f * 150 - seed));
    }
    return values;
}

using Buffers = std::array<std::array<float, kBlock>, tbx::kNumOutputs>;

// One audio call with a note-on at the block's start.
void playBlock(tbx::TamborixSynth& synth, int32_t note, Buffers& buffers) {
    std::array<float*, tbx::kNumOutputs> outputs{};
    for (int32_t o = 0; o < tbx::kNumOutputs; ++o)
        outputs[o] = buffers[o].data();
    VstMidiEvent midi{};
    midi.type = kVstMidiType;
    midi.byteSize = sizeof midi;
    midi.midiData[0] = static_cast<char>(0x90);
    midi.midiData[1] = static_cast<char>(note);
    midi.midiData[2] = 127;
    VstEvents events{};
    events.numEvents = 1;
    events.events[0] = reinterpret_cast<VstEvent*>(&midi);
    synth.processEvents(&events);
    synth.processReplacing(nullptr, outputs.data(), kBlock);
}

// Velocity 127 at full volume and gains plays each value as value / 32768 on the master pair.
bool playsValueForValue(const Buffers& buffers, const std::vector<int16_t>& values) {
    for (int32_t f = 0; f < kBlock; ++f) {
        const float left = f < kFrames ? values[2 * f] / 32768.0f : 0.0f;
        const float right = f < kFrames ? values[2 * f + 1] / 32768.0f : 0.0f;
        if (buffers[0][f] != left || buffers[1][f] != right) return false;
    }
    return true;
}

class SharedBlocksPlayed : public ::testing::Test {
  public:
    void SetUp() override {
        // Built first: the synth creates the registry key the paths go into.
        synth = std::make_unique<tbx::TamborixSynth>(quietHost);
        path = folder.write("kick.wav", wav16(2, values));
        otherPath = folder.write("snare.wav", wav16(2, stereoValues(700)));
        ASSERT_FALSE(path.empty() || otherPath.empty());
        id = tbx::storeSamplePath(path);
        otherId = tbx::storeSamplePath(otherPath);
        ASSERT_GE(id, 0);
        ASSERT_GE(otherId, 0);
    }

    // A channel of the synth holding the file through its sample id, set up to play it at
    // full gain on the master pair from its forward root.
    static tbx::SampleSlot& channel(tbx::TamborixSynth& on, int32_t index, int32_t sampleId,
                                    int32_t root) {
        on.setParameter(kSampleIdParameter + index, static_cast<float>(sampleId));
        on.instrument.loader.settle();
        tbx::SampleSlot& slot = on.instrument.engine.slots[index];
        slot.volume.store(1.0f);
        slot.gainLeft.store(1.0f);
        slot.gainRight.store(1.0f);
        slot.outputPair.store(0);
        slot.muteGroup.store(0);
        slot.rootFwd.store(root);
        slot.rootRvs.store(127);
        return slot;
    }

    ScratchFolder folder;
    MessageLog log;
    const std::vector<int16_t> values = stereoValues(0);
    std::string path;
    std::string otherPath;
    int32_t id = -1;
    int32_t otherId = -1;
    std::unique_ptr<tbx::TamborixSynth> synth;
};

TEST_F(SharedBlocksPlayed, TwoInstancesAndTwoChannelsPlayOneBlockValueForValue) {
    tbx::TamborixSynth second(quietHost);
    const std::size_t blocks = tbx::sharedBlockCount();
    const tbx::SampleSlot& a = channel(*synth, 3, id, 60);
    const tbx::SampleSlot& b = channel(*synth, 17, id, 62);
    const tbx::SampleSlot& c = channel(second, 3, id, 64);
    ASSERT_TRUE(a.loaded.load() && b.loaded.load() && c.loaded.load());
    EXPECT_EQ(b.sampleData, a.sampleData);
    EXPECT_EQ(c.sampleData, a.sampleData);
    EXPECT_LE(tbx::sharedBlockCount(), blocks + 1);

    const std::vector<std::pair<tbx::TamborixSynth*, int32_t>> plays = {
        {synth.get(), 60}, {synth.get(), 62}, {&second, 64}};
    for (const auto& [on, note] : plays) {
        SCOPED_TRACE(note);
        Buffers buffers{};
        playBlock(*on, note, buffers);
        EXPECT_TRUE(playsValueForValue(buffers, values));
    }
    EXPECT_TRUE(log.messages.empty());
}

// While the audio thread plays channel 0 of the synth block after block, another holder of
// its block lets go of it again and again.
TEST_F(SharedBlocksPlayed, AnotherHolderLettingGoNeverFreesTheBlockThatPlays) {
    struct Case {
        const char* name;
        std::function<void(SharedBlocksPlayed&)> letGo;
    };
    const std::vector<Case> cases = {
        {"another instance closed",
         [](SharedBlocksPlayed& t) {
             auto other = std::make_unique<tbx::TamborixSynth>(quietHost);
             channel(*other, 0, t.id, 60);
             other.reset();
         }},
        {"a channel of the same instance emptied",
         [](SharedBlocksPlayed& t) {
             channel(*t.synth, 1, t.id, 90);
             t.synth->setParameter(kSampleIdParameter + 1, -1.0f);
             t.synth->instrument.loader.settle();
         }},
        {"another instance's programs switched",
         [](SharedBlocksPlayed& t) {
             tbx::TamborixSynth other(quietHost);
             other.setProgram(1);
             channel(other, 0, t.otherId, 60);
             other.setProgram(0);
             channel(other, 0, t.id, 60);
             for (int32_t n = 0; n < 4; ++n)
                 other.setProgram(1 - n % 2);
             other.instrument.loader.settle();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        synth = std::make_unique<tbx::TamborixSynth>(quietHost);
        const std::size_t blocks = tbx::sharedBlockCount();
        channel(*synth, 0, id, 60);
        std::atomic<bool> stop{false};
        std::atomic<uint64_t> played{0};
        std::atomic<uint64_t> wrong{0};
        std::thread audio([&] {
            Buffers buffers{};
            while (!stop.load(std::memory_order_relaxed)) {
                playBlock(*synth, 60, buffers);
                if (!playsValueForValue(buffers, values)) wrong.fetch_add(1);
                played.fetch_add(1);
            }
        });
        // Let go of as long as the audio thread needs to play a good number of blocks.
        for (int32_t n = 0; n < 6 || played.load() < 200; ++n)
            c.letGo(*this);
        stop.store(true);
        audio.join();
        EXPECT_EQ(wrong.load(), 0u);
        EXPECT_EQ(synth->instrument.engine.slots[0].sampleData,
                  synth->instrument.engine.slots[0].sharedBlock->values);
        synth.reset();
        EXPECT_EQ(tbx::sharedBlockCount(), blocks);
    }
    EXPECT_TRUE(log.messages.empty()) << log.messages.front().text;
}

// Hosts make, load and close instances from threads of their own; every one of them here
// loads the same files, so their blocks are taken up and let go of by several at once.
TEST_F(SharedBlocksPlayed, InstancesMadeLoadedAndClosedFromSeveralThreadsAtOnce) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 3;
    std::atomic<uint64_t> wrong{0};
    std::vector<std::thread> hosts;
    for (int t = 0; t < kThreads; ++t)
        hosts.emplace_back([&, t] {
            for (int r = 0; r < kRounds; ++r) {
                auto instance = std::make_unique<tbx::TamborixSynth>(quietHost);
                channel(*instance, t, id, 60);
                channel(*instance, t + 8, (t + r) % 2 == 0 ? id : otherId, 70);
                Buffers buffers{};
                playBlock(*instance, 60, buffers);
                if (!playsValueForValue(buffers, values)) wrong.fetch_add(1);
            }
        });
    for (std::thread& host : hosts)
        host.join();
    EXPECT_EQ(wrong.load(), 0u);
    EXPECT_TRUE(log.messages.empty()) << log.messages.front().text;
}

} // namespace
