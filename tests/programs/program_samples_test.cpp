// Program switches through the plug-in as a host drives them: the samples a program
// names by id are looked up in the registry and loaded, and a program a host saved as
// parameter values and names comes back sounding the same.
#include "samples/sample_registry.h"
#include "tests/support/data_home.h"
#include "tests/support/standard_error.h"
#include "tests/support/tamborix_host.h"
#include "tests/support/wav_bytes.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sqlite3.h>
#endif

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace tbx::testing;
using tbx::host::AudioBuffers;
using tbx::host::midiEvent;
using tbx::host::PluginInstance;

namespace {

constexpr int32_t kBlock = 256;
constexpr int32_t kOutputs = 8;
constexpr float kScale = 1.0f / 32768.0f;

constexpr int32_t volumeOf(int32_t c) { return c; }
constexpr int32_t panOf(int32_t c) { return 48 + c; }
constexpr int32_t outputOf(int32_t c) { return 144 + c; }
constexpr int32_t rootFwdOf(int32_t c) { return 192 + c; }
constexpr int32_t rootRvsOf(int32_t c) { return 240 + c; }
constexpr int32_t sampleIdOf(int32_t c) { return 288 + c; }
constexpr int32_t labelIdOf(int32_t c) { return 336 + c; }

class ProgramSamples : public ::testing::Test {
  protected:
    void SetUp() override {
        // The plug-in and this test share the registry of this test's own data folder.
        dataHome.emplace(folder.path() + "/data");
        plugin = open();
    }
    void TearDown() override {
        plugin.reset();
        dataHome.reset();
    }

    std::unique_ptr<PluginInstance> open() {
        auto instance = newTamborix();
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

    void useSample(PluginInstance& instance, int32_t channel, int32_t sampleId, int32_t labelId) {
        instance.setParameter(sampleIdOf(channel), static_cast<float>(sampleId));
        instance.setParameter(labelIdOf(channel), static_cast<float>(labelId));
    }

    // One block after a note-on at frame 0, outputs zeroed first by the plug-in.
    AudioBuffers play(PluginInstance& instance, int32_t note) {
        const std::array events{midiEvent(0, 0x90, static_cast<uint8_t>(note), 127)};
        instance.sendEvents(events);
        return renderBlock(instance);
    }

    AudioBuffers renderBlock(PluginInstance& instance) {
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

    ScratchFolder folder;
    std::optional<tbx::testing::DataHome> dataHome;
    std::unique_ptr<PluginInstance> plugin;
};

TEST_F(ProgramSamples, ASwitchLoadsEveryChannelsSampleAndStopsWhatSounds) {
    const std::vector<int16_t> kick = ramp(600, 100, 3);
    const int32_t id = storedFile("kick.wav", 1, kick);
    const int32_t label = tbx::storeSampleLabel("kick");
    // The ids go into the program (and the plug-in's loader takes the sample in too).
    useSample(*plugin, 0, id, label);
    plugin->dispatch(effSetProgram, 0, 0);
    EXPECT_EQ(plugin->getParameter(sampleIdOf(0)), static_cast<float>(id));

    const AudioBuffers first = play(*plugin, 36);
    for (int32_t f = 0; f < kBlock; ++f) {
        ASSERT_EQ(first.channel(0)[f], kick[f] * kScale) << f;
        ASSERT_EQ(first.channel(1)[f], kick[f] * kScale) << f;
    }
    // Applying the program again reloads it; the voice sounding at the switch ends
    // at the start of the next block without playing on.
    plugin->dispatch(effSetProgram, 0, 0);
    EXPECT_TRUE(silent(renderBlock(*plugin)));
    EXPECT_EQ(play(*plugin, 36).channel(0)[5], kick[5] * kScale);

    // A program without samples empties every channel.
    plugin->dispatch(effSetProgram, 0, 1);
    EXPECT_TRUE(silent(play(*plugin, 36)));
    EXPECT_EQ(plugin->getParameter(sampleIdOf(0)), -1.0f);
}

TEST_F(ProgramSamples, ASuspendedInstanceAddsNothingUntilANewNoteOn) {
    const std::vector<int16_t> clap = ramp(2000, 300, 5);
    useSample(*plugin, 3, storedFile("clap.wav", 1, clap), -1);
    plugin->dispatch(effSetProgram, 0, 0);
    EXPECT_EQ(play(*plugin, 39).channel(0)[1], clap[1] * kScale);

    plugin->dispatch(effMainsChanged, 0, 0);
    AudioBuffers added(kOutputs, kBlock, 0.25f);
    plugin->process(added.data(), kBlock);
    for (int32_t o = 0; o < kOutputs; ++o)
        for (float v : added.channel(o))
            ASSERT_EQ(v, 0.25f) << "output " << o;
    EXPECT_TRUE(silent(renderBlock(*plugin)));

    plugin->dispatch(effMainsChanged, 0, 1);
    EXPECT_EQ(play(*plugin, 39).channel(1)[2], clap[2] * kScale);
}

TEST_F(ProgramSamples, AMissingFileLeavesTheChannelEmptyAndIsTriedAgainOnTheNextSwitch) {
    const std::string path = folder.path() + "/later.wav";
    const int32_t id = tbx::storeSamplePath(path);
    const std::string message = "ERROR: Could not open file:\n" + path + "\n";
    // Set by the host, the id is tried at once on the plug-in's own thread, which names the
    // channel; a switch tells each file as it fails.
    const std::string loaders = "ERROR: Channel 3:\nCould not open file:\n" + path + "\n";
    EXPECT_EQ(captureStandardError([&] { useSample(*plugin, 2, id, -1); }, loaders), loaders);
    const std::string shown = captureStandardError([&] { plugin->dispatch(effSetProgram, 0, 0); });
    EXPECT_EQ(shown, message);
    EXPECT_TRUE(silent(play(*plugin, 38)));
    // The program keeps its id, and the host still reads it.
    EXPECT_EQ(plugin->getParameter(sampleIdOf(2)), static_cast<float>(id));

    const std::vector<int16_t> snare = ramp(300, -2000, 7);
    ASSERT_FALSE(folder.write("later.wav", wav16(1, snare)).empty());
    EXPECT_EQ(captureStandardError([&] { plugin->dispatch(effSetProgram, 0, 0); }), "");
    EXPECT_EQ(play(*plugin, 38).channel(0)[10], snare[10] * kScale);
}

TEST_F(ProgramSamples, AnIdTheRegistryDoesNotKnowShowsBothMessages) {
    // The lookup's own message, then the reader's for the empty path it was given: once
    // when the host sets the id (in the loader's one box), once more when a program with it
    // is applied.
    const std::string loaders =
        "FATAL ERROR: Channel 1:\nCould not load sample\nCould not open file:\n";
    const std::string messages =
        "FATAL ERROR: Could not load sample\nERROR: Could not open file:\n\n";
    EXPECT_EQ(captureStandardError([&] { useSample(*plugin, 0, 777, -1); }, loaders), loaders);
    const std::string shown = captureStandardError([&] { plugin->dispatch(effSetProgram, 0, 0); });
    EXPECT_EQ(shown, messages);
    EXPECT_TRUE(silent(play(*plugin, 36)));
}

// A host without chunks saves every program as its name and 384 parameter values, and
// restores them the same way into a fresh instance, then switches to the saved program.
struct SavedProgram {
    std::string name;
    std::vector<float> values;
};

std::vector<SavedProgram> saveBank(PluginInstance& instance, int32_t& current) {
    current = static_cast<int32_t>(instance.dispatch(effGetProgram));
    std::vector<SavedProgram> bank;
    for (int32_t p = 0; p < 32; ++p) {
        instance.dispatch(effSetProgram, 0, p);
        SavedProgram saved{instance.queryText(effGetProgramName), {}};
        for (int32_t i = 0; i < 384; ++i)
            saved.values.push_back(instance.getParameter(i));
        bank.push_back(saved);
    }
    instance.dispatch(effSetProgram, 0, current);
    return bank;
}

void restoreBank(PluginInstance& instance, const std::vector<SavedProgram>& bank, int32_t current) {
    for (int32_t p = 0; p < 32; ++p) {
        instance.dispatch(effSetProgram, 0, p);
        std::string name = bank[p].name;
        instance.dispatch(effSetProgramName, 0, 0, name.data());
        for (int32_t i = 0; i < 384; ++i)
            instance.setParameter(i, bank[p].values[i]);
    }
    instance.dispatch(effSetProgram, 0, current);
}

TEST_F(ProgramSamples, AProgramSavedByAHostSoundsTheSameInAFreshInstance) {
    const std::vector<int16_t> tom = ramp(400, 50, 11);
    const std::vector<int16_t> cymbal = ramp(2 * 300, -9000, 13); // stereo
    const int32_t tomId = storedFile("tom.wav", 1, tom);
    const int32_t cymbalId = storedFile("cymbal.wav", 2, cymbal);

    // Program 3: the tom on channel 5 panned to the right, the cymbal on channel 9 on
    // the second sub pair at half volume, backwards from note 70.
    plugin->dispatch(effSetProgram, 0, 3);
    std::string name = "Kit three";
    plugin->dispatch(effSetProgramName, 0, 0, name.data());
    useSample(*plugin, 4, tomId, tbx::storeSampleLabel("tom"));
    plugin->setParameter(panOf(4), 0.25f);
    plugin->setParameter(rootFwdOf(4), 60.0f);
    useSample(*plugin, 8, cymbalId, -1);
    plugin->setParameter(volumeOf(8), 0.5f);
    plugin->setParameter(outputOf(8), 2.0f);
    plugin->setParameter(rootRvsOf(8), 70.0f);
    // Program 1 keeps only the tom, on another note.
    plugin->dispatch(effSetProgram, 0, 1);
    useSample(*plugin, 0, tomId, -1);
    plugin->dispatch(effSetProgram, 0, 3);

    // The pan law: 0.25 plays the left side at half gain; reverse stereo starts with
    // the last frame, each value on its own side.
    const AudioBuffers tomOut = play(*plugin, 60);
    EXPECT_EQ(tomOut.channel(0)[3], tom[3] * 0.5f * kScale);
    EXPECT_EQ(tomOut.channel(1)[3], tom[3] * kScale);
    const AudioBuffers cymbalOut = play(*plugin, 70);
    EXPECT_EQ(cymbalOut.channel(4)[0], cymbal[598] * 0.5f * kScale);
    EXPECT_EQ(cymbalOut.channel(5)[0], cymbal[599] * 0.5f * kScale);

    int32_t current = 0;
    const std::vector<SavedProgram> bank = saveBank(*plugin, current);
    EXPECT_EQ(current, 3);
    auto restored = open();
    restoreBank(*restored, bank, current);
    EXPECT_EQ(restored->queryText(effGetProgramNameIndexed, 3), "Kit three");
    EXPECT_EQ(restored->queryText(effGetParamDisplay, panOf(4)),
              plugin->queryText(effGetParamDisplay, panOf(4)));

    for (int32_t note : {60, 70, 36}) {
        plugin->dispatch(effSetProgram, 0, 3);
        restored->dispatch(effSetProgram, 0, 3);
        const AudioBuffers original = play(*plugin, note);
        const AudioBuffers again = play(*restored, note);
        for (int32_t o = 0; o < kOutputs; ++o)
            EXPECT_EQ(again.channel(o), original.channel(o)) << "note " << note << " output " << o;
    }
    restored->dispatch(effSetProgram, 0, 1);
    EXPECT_EQ(play(*restored, 36).channel(0)[7], tom[7] * kScale);
}

} // namespace

namespace {

// A host that saves no chunks keeps the current program's 384 values and, reopening a
// session, sets them on a fresh instance with no program change, in Ardour's order: the
// values read, one stray write of 312, resume, the values set, resume again.
TEST_F(ProgramSamples, AHostsRestoreByParametersSoundsAsTheSavedInstanceDid) {
    const std::vector<int16_t> tom = ramp(400, 50, 11);
    const std::vector<int16_t> cymbal = ramp(2 * 300, -9000, 13); // stereo
    const int32_t tomId = storedFile("tom.wav", 1, tom);
    const int32_t cymbalId = storedFile("cymbal.wav", 2, cymbal);
    useSample(*plugin, 4, tomId, -1);
    plugin->setParameter(panOf(4), 0.25f);
    useSample(*plugin, 8, cymbalId, -1);
    plugin->setParameter(volumeOf(8), 0.5f);
    plugin->setParameter(outputOf(8), 2.0f);
    plugin->dispatch(effSetProgram, 0, 0);
    std::vector<float> saved(384);
    for (int32_t i = 0; i < 384; ++i)
        saved[i] = plugin->getParameter(i);
    // Channel 5 plays on note 40, channel 9 on note 44 ("Init").
    const auto bothNotes = [&](PluginInstance& instance) {
        const std::array events{midiEvent(0, 0x90, 40, 100), midiEvent(3, 0x90, 44, 90)};
        instance.sendEvents(events);
        return renderBlock(instance);
    };
    const AudioBuffers original = bothNotes(*plugin);
    ASSERT_FALSE(silent(original));

    auto restored = newTamborix();
    ASSERT_TRUE(restored && restored->effect());
    restored->dispatch(effOpen);
    restored->dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
    restored->dispatch(effSetBlockSize, 0, kBlock);
    for (int32_t i = 0; i < 384; ++i)
        restored->getParameter(i);
    restored->setParameter(312, 1.0f);
    restored->dispatch(effMainsChanged, 0, 1);
    for (int32_t i = 0; i < 384; ++i)
        restored->setParameter(i, saved[i]);
    restored->dispatch(effMainsChanged, 0, 1);

    // The samples come on the plug-in's own thread: within a bounded wait, the same
    // block as the saved instance played, value for value.
    AudioBuffers again = bothNotes(*restored);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (again.channel(0) != original.channel(0) || again.channel(4) != original.channel(4)) {
        if (std::chrono::steady_clock::now() > end) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        restored->dispatch(effMainsChanged, 0, 0); // the voices of the try end
        restored->dispatch(effMainsChanged, 0, 1);
        again = bothNotes(*restored);
    }
    for (int32_t o = 0; o < kOutputs; ++o)
        EXPECT_EQ(again.channel(o), original.channel(o)) << "output " << o;
    for (int32_t i = 0; i < 384; ++i)
        EXPECT_EQ(restored->getParameter(i), saved[i]) << i;
}

} // namespace

namespace {

// The host closes the instance while its loader is still reading: the loader's thread
// ends first, then the channels free what it loaded (the sanitizer run sees any leak or
// use after free).
TEST_F(ProgramSamples, ClosingWhileTheLoaderWorksEndsCleanly) {
    const int32_t big = storedFile("big.wav", 2, std::vector<int16_t>(4 << 20, 777));
    for (int round = 0; round < 3; ++round) {
        auto instance = open();
        ASSERT_TRUE(instance && instance->effect());
        for (int32_t c = 0; c < 48; ++c)
            useSample(*instance, c, big, -1);
        instance.reset(); // effClose
    }
}

} // namespace

#ifndef _WIN32 // a Windows store's lock keeps other stores out, never the reads
namespace {

// Another program holds the sample store: one switch waits a couple of seconds in all, not
// each channel in turn, and says so once, with the store and the channels that stay empty.
// An instance made meanwhile starts as quickly. (Minutes before: five seconds a channel.)
TEST_F(ProgramSamples, ASwitchAgainstALockedStoreEndsSoonWithOneMessage) {
    const int32_t id = storedFile("hat.wav", 1, ramp(200, 10, 3));
    for (int32_t c = 0; c < 48; ++c)
        useSample(*plugin, c, id, -1);
    plugin->dispatch(effSetProgram, 0, 0); // loaded, and the loader has nothing left to do
    ASSERT_FALSE(silent(play(*plugin, 36)));

    const std::string store = folder.path() + "/data/tamborix/registry.sqlite3";
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(store.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    const auto start = std::chrono::steady_clock::now();
    const std::string shown = captureStandardError([&] { plugin->dispatch(effSetProgram, 0, 0); });
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(10));
    EXPECT_EQ(shown,
              "FATAL ERROR: Could not load sample: another program holds the sample store\n" +
                  store + "\n48 channels stay empty\n");
    EXPECT_TRUE(silent(play(*plugin, 36)));
    // The program keeps its ids, to be tried again.
    EXPECT_EQ(plugin->getParameter(sampleIdOf(0)), static_cast<float>(id));

    const auto made = std::chrono::steady_clock::now();
    std::unique_ptr<PluginInstance> another;
    const std::string startUp = captureStandardError([&] { another = open(); });
    EXPECT_LT(std::chrono::steady_clock::now() - made, std::chrono::seconds(10));
    EXPECT_EQ(startUp, "FATAL ERROR: Could not initialize Tamborix properly\n");

    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_EQ(captureStandardError([&] { plugin->dispatch(effSetProgram, 0, 0); }), "");
    EXPECT_FALSE(silent(play(*plugin, 36)));
}

} // namespace
#endif

namespace {

// No number, or an infinite one, for a volume or a pan changes nothing: in the gains it
// would reach the host's mix bus. What plays, and what the host reads back, stays as it was.
TEST_F(ProgramSamples, NonFiniteVolumesAndPansChangeNothing) {
    useSample(*plugin, 0, storedFile("kick.wav", 1, ramp(300, 100, 7)), -1);
    plugin->setParameter(volumeOf(0), 0.5f);
    plugin->setParameter(panOf(0), 0.25f);
    plugin->dispatch(effSetProgram, 0, 0);
    const AudioBuffers before = play(*plugin, 36);
    ASSERT_FALSE(silent(before));

    const float nonFinite[] = {std::numeric_limits<float>::quiet_NaN(),
                               std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity()};
    for (const int32_t index : {volumeOf(0), panOf(0)}) {
        for (const float value : nonFinite) {
            SCOPED_TRACE(std::to_string(index) + " " + std::to_string(value));
            const float stored = plugin->getParameter(index);
            const std::string shown = plugin->queryText(effGetParamDisplay, index);
            plugin->setParameter(index, value);
            EXPECT_EQ(plugin->getParameter(index), stored);
            EXPECT_EQ(plugin->queryText(effGetParamDisplay, index), shown);
            plugin->dispatch(effMainsChanged, 0, 0); // the last note's voice ends
            plugin->dispatch(effMainsChanged, 0, 1);
            const AudioBuffers after = play(*plugin, 36);
            for (int32_t o = 0; o < kOutputs; ++o) {
                for (float v : after.channel(o))
                    ASSERT_TRUE(std::isfinite(v)) << "output " << o;
                EXPECT_EQ(after.channel(o), before.channel(o)) << "output " << o;
            }
        }
    }
}

// Hosts that send raw values reach any finite volume and pan. Each side's gain, the volume
// times the pan law's factor, is held within -16..16: what the values within it always
// played stays, and 64 voices of full-scale values stay finite whatever the host sent.
TEST_F(ProgramSamples, EachSidesGainIsHeldWithinSixteen) {
    constexpr float kMax = std::numeric_limits<float>::max();
    // Full scale either way, and zeros, which an infinite gain turns into no number.
    const std::vector<int16_t> hit = {32767, -32768, 0, 1, -1, 12345, 0, -20000};
    useSample(*plugin, 0, storedFile("hit.wav", 1, hit), -1);
    plugin->dispatch(effSetProgram, 0, 0);
    const std::vector<VstMidiEvent> voices(64, midiEvent(0, 0x90, 36, 127));

    struct Case {
        float volume;
        float pan;
        float left; // the gains the mix should use
        float right;
    };
    const Case cases[] = {
        // Within the bound, as they always played.
        {16.0f, 0.5f, 16.0f, 16.0f},
        {0.5f, 0.75f, 0.5f, 0.25f},
        {-16.0f, 0.25f, -8.0f, -16.0f},
        {8.0f, -1.0f, -16.0f, 8.0f},
        {8.0f, 2.0f, 8.0f, -16.0f},
        // Beyond it; in some the pan law's factor itself is past the float range.
        {1.0f, -3e38f, -16.0f, 1.0f},
        {0.0f, -3e38f, 0.0f, 0.0f},
        {1e30f, 1e30f, 16.0f, -16.0f},
        {0.25f, 3e38f, 0.25f, -16.0f},
        {kMax, 0.5f, 16.0f, 16.0f},
        {-kMax, 0.5f, -16.0f, -16.0f},
        {kMax, kMax, 16.0f, -16.0f},
        {kMax, -kMax, -16.0f, 16.0f},
        {-kMax, -kMax, 16.0f, -16.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "volume " << c.volume << ", pan " << c.pan);
        plugin->setParameter(volumeOf(0), c.volume);
        plugin->setParameter(panOf(0), c.pan);
        EXPECT_EQ(plugin->getParameter(volumeOf(0)), c.volume);
        EXPECT_EQ(plugin->getParameter(panOf(0)), c.pan);
        plugin->sendEvents(voices);
        const AudioBuffers out = renderBlock(*plugin);
        for (int32_t o = 0; o < kOutputs; ++o)
            for (float v : out.channel(o))
                ASSERT_TRUE(std::isfinite(v)) << "output " << o;
        // Powers of two: every product and sum below is exact.
        for (int32_t f = 0; f < kBlock; ++f) {
            const float value =
                f < static_cast<int32_t>(hit.size()) ? 64.0f * hit[f] * kScale : 0.0f;
            ASSERT_EQ(out.channel(0)[f], value * c.left) << f;
            ASSERT_EQ(out.channel(1)[f], value * c.right) << f;
        }
    }
}

} // namespace
