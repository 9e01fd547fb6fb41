// Hosts that keep each value within the range a plug-in announces, and hosts that set 0 as a
// parameter's default: a kit saved and reopened by such a host comes back value for value and
// sounds the same, and an id of 0 empties its channel as -1 does, without a word.
#include "programs/parameter_index.h"
#include "samples/sample_registry.h"
#include "tests/support/data_home.h"
#include "tests/support/standard_error.h"
#include "tests/support/tamborix_host.h"
#include "tests/support/wav_bytes.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace tbx::testing;
using tbx::host::AudioBuffers;
using tbx::host::HostOptions;
using tbx::host::midiEvent;
using tbx::host::PluginInstance;

namespace {

constexpr int32_t kBlock = 256;
constexpr int32_t kOutputs = 8;

constexpr int32_t volumeOf(int32_t c) { return tbx::paramIndex(tbx::kParamVolume, c); }
constexpr int32_t panOf(int32_t c) { return tbx::paramIndex(tbx::kParamPan, c); }
constexpr int32_t muteOf(int32_t c) { return tbx::paramIndex(tbx::kParamMuteGroup, c); }
constexpr int32_t outputOf(int32_t c) { return tbx::paramIndex(tbx::kParamOutput, c); }
constexpr int32_t rootFwdOf(int32_t c) { return tbx::paramIndex(tbx::kParamRootFwd, c); }
constexpr int32_t rootRvsOf(int32_t c) { return tbx::paramIndex(tbx::kParamRootRvs, c); }
constexpr int32_t sampleIdOf(int32_t c) { return tbx::paramIndex(tbx::kParamSampleId, c); }
constexpr int32_t labelIdOf(int32_t c) { return tbx::paramIndex(tbx::kParamLabelId, c); }

class AnnouncedRanges : public ::testing::Test {
  protected:
    void SetUp() override { dataHome.emplace(folder.path() + "/data"); }
    void TearDown() override { dataHome.reset(); }

    std::unique_ptr<PluginInstance> open(HostOptions options = {}) {
        auto instance = newTamborix(options);
        EXPECT_NE(instance, nullptr);
        if (instance) {
            EXPECT_NE(instance->effect(), nullptr);
            instance->start();
        }
        return instance;
    }

    // A 16-bit file in the scratch folder, stored in the registry; its sample id.
    int32_t storedFile(const std::string& name, uint16_t channels,
                       const std::vector<int16_t>& values) {
        const std::string path = folder.write(name, wav16(channels, values));
        EXPECT_FALSE(path.empty());
        return tbx::storeSamplePath(path);
    }

    static AudioBuffers play(PluginInstance& instance, const std::vector<VstMidiEvent>& events) {
        instance.sendEvents(events);
        AudioBuffers out(kOutputs, kBlock, -9.0f);
        instance.processReplacing(out.data(), kBlock);
        return out;
    }

    static bool silent(const AudioBuffers& out) {
        for (int32_t o = 0; o < kOutputs; ++o)
            for (float v : out.channel(o))
                if (v != 0.0f) return false;
        return true;
    }

    // Plays the events until the block is what wanted says (the plug-in loads a sample a
    // host sets on a thread of its own), ten seconds at most; the last block played.
    static AudioBuffers playUntil(PluginInstance& instance, const std::vector<VstMidiEvent>& events,
                                  const std::function<bool(const AudioBuffers&)>& wanted) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        AudioBuffers out = play(instance, events);
        while (!wanted(out) && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            instance.dispatch(effMainsChanged, 0, 0); // the try's voices end
            instance.dispatch(effMainsChanged, 0, 1);
            out = play(instance, events);
        }
        return out;
    }

    ScratchFolder folder;
    std::optional<DataHome> dataHome;
};

// The host holds every value it sets and saves to the announced range, saves the 384 values
// and sets them on a fresh instance with no program change, as such a host reopens a session.
TEST_F(AnnouncedRanges, AHostThatHoldsValuesToThemRestoresAKitValueForValue) {
    const HostOptions holding{.holdToAnnouncedRanges = true};
    auto plugin = open(holding);
    ASSERT_TRUE(plugin && plugin->effect());
    const int32_t tomId = storedFile("tom.wav", 1, ramp(400, 50, 11));
    const int32_t cymbalId = storedFile("cymbal.wav", 2, ramp(2 * 300, -9000, 13));
    const int32_t hatId = storedFile("hat.wav", 1, ramp(500, -3000, 9));
    // Whole numbers well past 1 in every group, set through the holding host.
    const std::vector<std::pair<int32_t, float>> kit = {
        {sampleIdOf(4), static_cast<float>(tomId)},
        {labelIdOf(4), static_cast<float>(tbx::storeSampleLabel("tom"))},
        {panOf(4), 0.25f},
        {rootFwdOf(4), 60.0f},
        {muteOf(4), 2.0f},
        {sampleIdOf(8), static_cast<float>(cymbalId)},
        {volumeOf(8), 0.5f},
        {outputOf(8), 3.0f},
        {rootFwdOf(8), 127.0f},
        {rootRvsOf(8), 70.0f},
        {sampleIdOf(47), static_cast<float>(hatId)},
        {labelIdOf(47), static_cast<float>(tbx::storeSampleLabel("hat"))},
        {muteOf(47), 3.0f},
        {outputOf(47), 1.0f},
        {rootFwdOf(47), 100.0f},
    };
    for (const auto& [index, value] : kit)
        plugin->setParameter(index, value);
    for (const auto& [index, value] : kit)
        EXPECT_EQ(plugin->getParameter(index), value) << index;

    const std::vector<VstMidiEvent> notes = {
        midiEvent(0, 0x90, 60, 100), midiEvent(2, 0x90, 70, 90), midiEvent(5, 0x90, 100, 110)};
    // The three samples load on the plug-in's own thread: wait until all three sound.
    const AudioBuffers original = playUntil(*plugin, notes, [](const AudioBuffers& out) {
        return out.channel(0)[10] != 0.0f && out.channel(6)[10] != 0.0f &&
               out.channel(2)[10] != 0.0f;
    });
    ASSERT_NE(original.channel(0)[10], 0.0f); // the tom on the master pair
    ASSERT_NE(original.channel(6)[10], 0.0f); // the cymbal on sub 3
    ASSERT_NE(original.channel(2)[10], 0.0f); // the hat on sub 1

    std::vector<float> raw;
    for (int32_t i = 0; i < 384; ++i)
        raw.push_back(plugin->getParameter(i));
    const std::vector<float> saved = plugin->saveParameters();
    EXPECT_EQ(saved, raw);

    auto reopened = open(holding);
    ASSERT_TRUE(reopened && reopened->effect());
    reopened->restoreParameters(saved);
    for (int32_t i = 0; i < 384; ++i)
        EXPECT_EQ(reopened->getParameter(i), raw[i]) << i;
    const AudioBuffers again = playUntil(*reopened, notes, [&](const AudioBuffers& out) {
        for (int32_t o = 0; o < kOutputs; ++o)
            if (out.channel(o) != original.channel(o)) return false;
        return true;
    });
    for (int32_t o = 0; o < kOutputs; ++o)
        EXPECT_EQ(again.channel(o), original.channel(o)) << "output " << o;
}

// Hosts set 0 as a parameter's default. A sample id of 0 empties the channel as -1 does, when
// the host sets it and when a program holding it is applied; neither the id nor a label id
// of 0 is looked up or told of, and the host reads back the 0 it set.
TEST_F(AnnouncedRanges, AnIdOfZeroEmptiesTheChannelWithoutAMessage) {
    auto plugin = open();
    ASSERT_TRUE(plugin && plugin->effect());
    const std::vector<VstMidiEvent> kick = {midiEvent(0, 0x90, 36, 127)};
    plugin->setParameter(sampleIdOf(0),
                         static_cast<float>(storedFile("kick.wav", 1, ramp(600, 100, 3))));
    plugin->setParameter(labelIdOf(0), static_cast<float>(tbx::storeSampleLabel("kick")));
    ASSERT_FALSE(
        silent(playUntil(*plugin, kick, [](const AudioBuffers& out) { return !silent(out); })));

    const std::string told = captureStandardError([&] {
        plugin->setParameter(sampleIdOf(0), 0.0f);
        plugin->setParameter(labelIdOf(0), 0.0f);
        EXPECT_TRUE(silent(playUntil(*plugin, kick, silent)));
        // Whatever the loader would tell of id 0 has had time to come.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        plugin->dispatch(effSetProgram, 0, 0);
        EXPECT_TRUE(silent(play(*plugin, kick)));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    });
    EXPECT_EQ(told, "");
    EXPECT_EQ(plugin->getParameter(sampleIdOf(0)), 0.0f);
    EXPECT_EQ(plugin->getParameter(labelIdOf(0)), 0.0f);
}

} // namespace
