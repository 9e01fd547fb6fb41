// The LV2 state through lilv's own state API, as a host keeps a session: saved with a link
// folder into a session folder, read back from its file and restored into new instances, the
// bundle's from the build folder among them, on this machine and on another.
#include "engine/capacities.h"
#include "lv2/lv2_descriptor.h"
#include "lv2/lv2_instance.h"
#include "lv2/plugin_uri.h"
#include "lv2/port_layout.h"
#include "lv2/state_keys.h"
#include "programs/parameter_index.h"
#include "samples/sample_dictionary.h"
#include "samples/sample_registry.h"
#include "tests/support/data_home.h"
#include "tests/support/message_log.h"
#include "tests/support/sound_files.h"
#include "tests/support/wav_bytes.h"
#include "tools/lv2host/lv2_host.h"

#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/midi/midi.h>
#include <lv2/state/state.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace tbx::testing;
namespace fs = std::filesystem;

// Checks that a saved state brings back the same bank and the same sound. A kit is set up in an
// instance linked into the test, rendered and saved; the file is restored into the bundle's
// plug-in or a second linked one, and renders or program cells are compared exactly. The last two
// tests stand in for the host and hand the face their own store and retrieve callbacks. Sample and
// label cells hold ids of a dictionary that belongs to a DataHome, so a test makes its DataHome
// before it stores anything, and a second one plays another machine.
constexpr uint32_t kBlock = 1024;
// 6 blocks of 1024 frames are 6144 frames per output, 128 ms at 48 kHz.
constexpr int kBlocks = 6;

// The face linked into the test, behind the instance struct lilv's inline calls use: lilv's
// state API saves and restores it as it does a plug-in it loaded, and the test reaches its
// instrument to set a kit up.
class LinkedPlugin {
  public:
    explicit LinkedPlugin(tbx::lv2host::UridMap& urids) {
        const LV2_Feature* features[] = {&urids.mapFeature, nullptr};
        const LV2_Descriptor* descriptor = tbx::lv2Descriptor(0);
        lilv.lv2_descriptor = descriptor;
        lilv.lv2_handle = descriptor->instantiate(descriptor, 48000.0, "", features);
        lv2_atom_forge_init(&forge_, &urids.mapData);
        midiEvent_ = urids.map(LV2_MIDI__MidiEvent);
    }
    // Calls cleanup itself: lilv_instance_free would also free the LilvInstance, which is a member
    // here and not lilv's allocation.
    ~LinkedPlugin() {
        if (lilv.lv2_handle != nullptr) lilv.lv2_descriptor->cleanup(lilv.lv2_handle);
    }
    LinkedPlugin(const LinkedPlugin&) = delete;
    LinkedPlugin& operator=(const LinkedPlugin&) = delete;

    // The handle that instantiate returned is the Lv2Instance itself, so the test reaches members
    // the C interface does not show.
    tbx::Lv2Instance& face() { return *static_cast<tbx::Lv2Instance*>(lilv.lv2_handle); }
    tbx::DrumInstrument& instrument() { return face().instrument; }

    // One block with a note on at its first frame for each key given.
    void run(const std::vector<uint8_t>& keys, float** outputs) {
        // Setting the buffer again starts the sequence afresh, so the events of the block before
        // are not sent twice.
        lv2_atom_forge_set_buffer(&forge_, sequence_, sizeof sequence_);
        LV2_Atom_Forge_Frame frame;
        lv2_atom_forge_sequence_head(&forge_, &frame, 0);
        for (uint8_t key : keys) {
            const uint8_t message[] = {0x90, key, 100};
            // An event is its time stamp, the atom's header and its body, in this order; the write
            // pads the 3 bytes to 8.
            lv2_atom_forge_frame_time(&forge_, 0);
            lv2_atom_forge_atom(&forge_, sizeof message, midiEvent_);
            lv2_atom_forge_write(&forge_, message, sizeof message);
        }
        lv2_atom_forge_pop(&forge_, &frame);
        face().connectPort(tbx::kLv2EventsPort, sequence_);
        for (int32_t o = 0; o < tbx::kNumOutputs; ++o)
            face().connectPort(tbx::kLv2FirstOutputPort + o, outputs[o]);
        face().run(kBlock);
    }

    LilvInstance lilv{};

  private:
    LV2_Atom_Forge forge_{};
    LV2_URID midiEvent_ = 0;
    // Atoms need 8-byte alignment. The sequence head takes 16 bytes and a note 24 (time 8, header
    // 8, padded body 8), so there is room for 170 notes.
    alignas(8) uint8_t sequence_[4096] = {};
};

// Every output's frames, block after block, with every channel's key struck in the first.
using Render = std::vector<float>;

// Appends block by block and, within a block, output by output: with eight outputs, counted from
// 0, block 1 of output 2 starts at (8 + 2) * 1024 = 10240. renderHosted keeps the same order, and
// only that makes the two comparable.
Render renderLinked(LinkedPlugin& plugin) {
    std::vector<std::vector<float>> buffers(tbx::kNumOutputs, std::vector<float>(kBlock));
    float* outputs[tbx::kNumOutputs];
    for (int32_t o = 0; o < tbx::kNumOutputs; ++o)
        outputs[o] = buffers[o].data();
    Render render;
    for (int b = 0; b < kBlocks; ++b) {
        std::vector<uint8_t> keys;
        // Only the first block strikes keys, channel c on key 36 + c; the later blocks send an
        // empty sequence and let the sounds run on.
        if (b == 0)
            for (int32_t c = 0; c < tbx::kNumChannels; ++c)
                keys.push_back(static_cast<uint8_t>(36 + c));
        plugin.run(keys, outputs);
        for (const auto& buffer : buffers)
            render.insert(render.end(), buffer.begin(), buffer.end());
    }
    return render;
}

// Has to send the same keys and velocity at the same frame as renderLinked, or the renders would
// differ for reasons other than the state.
Render renderHosted(tbx::lv2host::Lv2Host& host) {
    Render render;
    for (int b = 0; b < kBlocks; ++b) {
        host.beginEvents();
        if (b == 0)
            for (int32_t c = 0; c < tbx::kNumChannels; ++c)
                host.addMidi({0, {0x90, static_cast<uint8_t>(36 + c), 100}});
        host.run(kBlock);
        for (int32_t o = 0; o < tbx::kNumOutputs; ++o) {
            const auto& audio = host.audio(tbx::kLv2FirstOutputPort + o);
            render.insert(render.end(), audio.begin(), audio.begin() + kBlock);
        }
    }
    return render;
}

// Counts values that are not zero over all outputs, so a frame heard on two outputs counts twice.
// The tests use it to rule out that two silent renders pass as equal.
int64_t soundingFrames(const Render& render) {
    int64_t count = 0;
    for (float v : render)
        count += v != 0.0f;
    return count;
}

// lilv asks this for a control port's value while saving; null leaves the port out, so what a
// restore brings back comes from the plug-in's own state alone.
const void* noPortValue(const char*, void*, uint32_t* size, uint32_t* type) {
    *size = 0;
    *type = 0;
    return nullptr;
}

// Saves the plug-in as a host does: files outside the session linked into linkFolder,
// the state written into sessionFolder/state.ttl.
std::string saveSession(const tbx::lv2host::Lv2World& world, tbx::lv2host::UridMap& urids,
                        LilvInstance* instance, const std::string& sessionFolder) {
    const std::string links = sessionFolder + "/links";
    fs::create_directories(links);
    // The null folders are those for scratch files and copies. Files inside the session folder are
    // stored relative to it, which lets the folder be moved.
    LilvState* state =
        lilv_state_new_from_instance(world.plugin(), instance, &urids.mapData, nullptr, nullptr,
                                     links.c_str(), sessionFolder.c_str(), noPortValue, nullptr,
                                     LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr);
    if (state == nullptr) return {};
    // lilv_state_save returns nonzero on failure; the caller then gets an empty string, as when no
    // state could be made.
    const int failed = lilv_state_save(world.world(), &urids.mapData, &urids.unmapData, state,
                                       nullptr, sessionFolder.c_str(), "state.ttl");
    lilv_state_free(state);
    return failed ? std::string() : sessionFolder + "/state.ttl";
}

// Reads the session's file and restores it into the instance; false when it cannot be read.
bool restoreSession(const tbx::lv2host::Lv2World& world, tbx::lv2host::UridMap& urids,
                    LilvInstance* instance, const std::string& file) {
    LilvState* state =
        lilv_state_new_from_file(world.world(), &urids.mapData, nullptr, file.c_str());
    if (state == nullptr) return false;
    // No callback for port values is given, since none were saved. lilv_state_restore returns
    // nothing, so true means the file was read, not that the plug-in accepted each value.
    lilv_state_restore(state, instance, nullptr, nullptr, 0, nullptr);
    lilv_state_free(state);
    return true;
}

// A short sound of its own for a channel: mono or stereo, a pitch of its own.
std::string writeChannelSound(const std::string& folder, int32_t channel) {
    const std::string path = folder + "/hit_" + std::to_string(channel) + ".wav";
    // Even channels are mono and odd ones stereo; channel 3 gets a stereo file at 220 + 330 = 550
    // Hz. An empty path means the file was not written.
    const int channels = channel % 2 == 0 ? 1 : 2;
    fs::create_directories(folder);
    if (!writeSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, channels, 48000,
                    sines(channels, 48000, 3000, 220.0 + 110.0 * channel, 0.3)))
        return {};
    return path;
}

// The current program's channels given their sounds, names and settings of their own, the
// program applied as the editor's loads leave it.
void setUpKit(tbx::DrumInstrument& instrument, const std::map<int32_t, std::string>& sounds) {
    tbx::SynthProgram& program = instrument.programs.current();
    for (const auto& [channel, path] : sounds) {
        // The cells hold dictionary ids, not text; the state has to carry the path and the name,
        // since an id means nothing to another dictionary.
        program.setIntCell(tbx::paramIndex(tbx::kParamSampleId, channel),
                           tbx::storeSamplePath(path));
        program.setIntCell(tbx::paramIndex(tbx::kParamLabelId, channel),
                           tbx::storeSampleLabel("Hit " + std::to_string(channel)));
        // Values differ by channel: channel 7 gets volume 0.5 + 1.75 = 2.25, pan 0.7 and output 7
        // % 4 = 3. Channel 47 reaches volume 12.25, still within the port's range up to 16.
        program.setFloatCell(tbx::paramIndex(tbx::kParamVolume, channel), 0.5f + channel * 0.25f);
        program.setFloatCell(tbx::paramIndex(tbx::kParamPan, channel), 0.1f * (channel % 10));
        program.setIntCell(tbx::paramIndex(tbx::kParamOutput, channel), channel % 4);
    }
    // Selects the program that is already current, so that the instrument takes up the cells
    // written directly above.
    instrument.selectProgram(instrument.programs.currentIndex());
}

class Lv2State : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NE(world.plugin(), nullptr); }

    ScratchFolder scratch;
    tbx::lv2host::Lv2World world{TBX_LV2_BUNDLE, tbx::kLv2PluginUri};
};

// Both halves are needed: a host reads the declaration in the bundle's text, then asks the binary
// for the interface.
TEST_F(Lv2State, TheBundleDeclaresTheStateInterfaceItGives) {
    LilvNode* state = lilv_new_uri(world.world(), LV2_STATE__interface);
    EXPECT_TRUE(lilv_plugin_has_extension_data(world.plugin(), state));
    lilv_node_free(state);
    tbx::lv2host::Lv2Host host(world, 48000.0);
    ASSERT_NE(host.instance(), nullptr);
    EXPECT_NE(lilv_instance_get_extension_data(host.instance(), LV2_STATE__interface), nullptr);
}

TEST_F(Lv2State, RestoresTheKitIntoANewInstanceOfTheBundleThatSoundsTheSame) {
    // One data home serves both instances here; restoring under other ids is left to the tests
    // with two.
    DataHome machine(scratch.path() + "/data");
    std::map<int32_t, std::string> sounds;
    for (int32_t channel : {0, 3, 7, 47})
        sounds[channel] = writeChannelSound(scratch.path() + "/samples", channel);

    tbx::lv2host::UridMap urids;
    LinkedPlugin source(urids);
    setUpKit(source.instrument(), sounds);
    const Render expected = renderLinked(source);
    ASSERT_GT(soundingFrames(expected), 5000);
    const std::string file = saveSession(world, urids, &source.lilv, scratch.path() + "/session");
    ASSERT_FALSE(file.empty());

    tbx::lv2host::Lv2Host host(world, 48000.0, {}, kBlock);
    ASSERT_NE(host.instance(), nullptr);
    // The restore takes the host's own URID map: URIDs are plain numbers that mean something only
    // in the map that gave them.
    ASSERT_TRUE(restoreSession(world, host.urids(), host.instance(), file));
    // The first block after the restore already sounds: every channel was loaded before.
    EXPECT_EQ(renderHosted(host), expected);
}

TEST_F(Lv2State, SoundsTheSameOnAnotherMachineWithTheSessionFolderMoved) {
    const std::string session = scratch.path() + "/session";
    std::map<int32_t, std::string> sounds;
    // The sounds lie inside the session folder, so the state can refer to them relative to it.
    for (int32_t channel : {1, 2, 20})
        sounds[channel] = writeChannelSound(session + "/audio", channel);
    Render expected;
    {
        // The scope ends the first machine's plug-in and data home before the second data home is
        // made.
        DataHome machine(scratch.path() + "/data_here");
        tbx::lv2host::UridMap urids;
        LinkedPlugin source(urids);
        setUpKit(source.instrument(), sounds);
        expected = renderLinked(source);
        ASSERT_FALSE(saveSession(world, urids, &source.lilv, session).empty());
    }
    ASSERT_GT(soundingFrames(expected), 5000);
    // The session and its files go elsewhere; the first machine's dictionary is not there.
    const std::string moved = scratch.path() + "/archive/moved session";
    fs::create_directories(scratch.path() + "/archive");
    // After the rename the old paths lead nowhere, so a state that kept absolute paths would find
    // no sample. The new name also puts a space into the paths.
    fs::rename(session, moved);

    DataHome otherMachine(scratch.path() + "/data_there");
    tbx::lv2host::Lv2Host host(world, 48000.0, {}, kBlock);
    ASSERT_NE(host.instance(), nullptr);
    ASSERT_TRUE(restoreSession(world, host.urids(), host.instance(), moved + "/state.ttl"));
    EXPECT_EQ(renderHosted(host), expected);
    // The new dictionary holds the moved files' paths, never the old ones.
    for (int32_t id = 1; id <= 3; ++id) {
        // Three sounds in a fresh dictionary take the ids 1 to 3; rfind with position 0 matches
        // only at the start of the text.
        const tbx::DictionaryText path = tbx::findEntry(tbx::EntryKind::kSamplePath, id);
        EXPECT_EQ(path.text.rfind(moved + "/audio/hit_", 0), 0u) << path.text;
    }
}

// Programs other than the current one keep their names, values, samples and channel names;
// restored on another machine the current one is selected and loaded.
TEST_F(Lv2State, KeepsTheWholeBankAndTheCurrentProgram) {
    const std::string session = scratch.path() + "/session";
    const std::string kick = writeChannelSound(session + "/audio", 0);
    const std::string snare = writeChannelSound(session + "/audio", 1);
    std::vector<uint32_t> values[tbx::kNumPrograms];
    {
        DataHome machine(scratch.path() + "/data_here");
        tbx::lv2host::UridMap urids;
        LinkedPlugin source(urids);
        tbx::ProgramBank& bank = source.instrument().programs;
        // p % 3 spreads the samples: program 0 uses channel 0, program 5 channel 2, program 31
        // channel 1. Values stay in range at the top: volume 3.5 + 7.75 = 11.25, forward root 90 +
        // 31 = 121.
        for (int32_t p : {0, 5, 31}) {
            bank.select(p);
            bank.setCurrentName(("Bank program " + std::to_string(p)).c_str());
            tbx::SynthProgram& program = bank.current();
            program.setIntCell(tbx::paramIndex(tbx::kParamSampleId, p % 3),
                               tbx::storeSamplePath(p == 31 ? snare : kick));
            program.setIntCell(tbx::paramIndex(tbx::kParamLabelId, p % 3),
                               tbx::storeSampleLabel("Name in " + std::to_string(p)));
            program.setFloatCell(tbx::paramIndex(tbx::kParamVolume, 9), 3.5f + p * 0.25f);
            program.setFloatCell(tbx::paramIndex(tbx::kParamPan, 47), 0.125f);
            program.setIntCell(tbx::paramIndex(tbx::kParamMuteGroup, 10), 1 + p % 3);
            program.setIntCell(tbx::paramIndex(tbx::kParamOutput, 11), 3);
            program.setIntCell(tbx::paramIndex(tbx::kParamRootFwd, 12), 90 + p);
            program.setIntCell(tbx::paramIndex(tbx::kParamRootRvs, 13), 64);
        }
        // The loop leaves program 31 selected; 5 is made current so that the saved index is
        // neither the first nor the last one written.
        bank.select(5);
        source.instrument().selectProgram(5);
        // Cells below the first sample id mean the same on every machine and are kept as raw bits;
        // the ids above are checked by their text instead.
        for (int32_t p = 0; p < tbx::kNumPrograms; ++p)
            for (int32_t i = 0; i < tbx::paramIndex(tbx::kParamSampleId, 0); ++i)
                values[p].push_back(bank[p].values[i].load());
        ASSERT_FALSE(saveSession(world, urids, &source.lilv, session).empty());
    }

    DataHome otherMachine(scratch.path() + "/data_there");
    tbx::lv2host::UridMap urids;
    LinkedPlugin restored(urids);
    // Ids of this machine that differ from the first's, so that none is taken over as it was.
    ASSERT_EQ(tbx::storeSamplePath("/elsewhere/first.wav"), 1);
    ASSERT_EQ(tbx::storeSampleLabel("first label"), 1);
    ASSERT_TRUE(restoreSession(world, urids, &restored.lilv, session + "/state.ttl"));

    tbx::ProgramBank& bank = restored.instrument().programs;
    EXPECT_EQ(bank.currentIndex(), 5);
    for (int32_t p = 0; p < tbx::kNumPrograms; ++p) {
        const bool set = p == 0 || p == 5 || p == 31;
        EXPECT_STREQ(bank[p].name, set ? ("Bank program " + std::to_string(p)).c_str() : "Init");
        for (int32_t i = 0; i < tbx::paramIndex(tbx::kParamSampleId, 0); ++i)
            ASSERT_EQ(bank[p].values[i].load(), values[p][i]) << "program " << p << " cell " << i;
        for (int32_t c = 0; c < tbx::kNumChannels; ++c) {
            const int32_t sampleId = bank[p].intCell(tbx::paramIndex(tbx::kParamSampleId, c));
            const int32_t labelId = bank[p].intCell(tbx::paramIndex(tbx::kParamLabelId, c));
            // -1 marks a cell without an entry; a set program has ids on channel p % 3 alone.
            if (!set || c != p % 3) {
                EXPECT_EQ(sampleId, -1) << p << " " << c;
                EXPECT_EQ(labelId, -1) << p << " " << c;
                continue;
            }
            EXPECT_EQ(tbx::lookupSamplePath(sampleId), p == 31 ? snare : kick);
            EXPECT_EQ(tbx::lookupSampleLabel(labelId), "Name in " + std::to_string(p));
        }
    }
    // Program 5 has its sample on channel 5 % 3 = 2. Channel 0 has one only in program 0, which is
    // not current, so its slot has to stay empty.
    EXPECT_TRUE(restored.instrument().engine.slots[2].loaded.load());
    EXPECT_FALSE(restored.instrument().engine.slots[0].loaded.load());
}

TEST_F(Lv2State, LeavesAMissingSampleEmptyWithTheLoadersMessageAndLoadsTheOthers) {
    DataHome machine(scratch.path() + "/data");
    const std::string session = scratch.path() + "/session";
    std::map<int32_t, std::string> sounds;
    for (int32_t channel : {0, 1, 2})
        sounds[channel] = writeChannelSound(scratch.path() + "/samples", channel);
    tbx::lv2host::UridMap urids;
    {
        LinkedPlugin source(urids);
        setUpKit(source.instrument(), sounds);
        ASSERT_FALSE(saveSession(world, urids, &source.lilv, session).empty());
    }
    // Removed after the save and before the restore, so the state names a file that is gone.
    fs::remove(sounds[1]);

    // Made after the source is done, so it holds the restore's messages alone.
    MessageLog log;
    LinkedPlugin restored(urids);
    ASSERT_TRUE(restoreSession(world, urids, &restored.lilv, session + "/state.ttl"));
    auto& slots = restored.instrument().engine.slots;
    EXPECT_TRUE(slots[0].loaded.load());
    EXPECT_FALSE(slots[1].loaded.load());
    EXPECT_TRUE(slots[2].loaded.load());
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_NE(log.messages[0].text.find("hit_1.wav"), std::string::npos) << log.messages[0].text;
    // The channel keeps its path and name: the file put back, the program sounds again.
    EXPECT_EQ(tbx::lookupSampleLabel(restored.instrument().programs.current().intCell(
                  tbx::paramIndex(tbx::kParamLabelId, 1))),
              "Hit 1");
}

// What a host without lilv sees: each path given to its mapPath and kept as the abstract
// path it answered, freed through its freePath, and no sample id among the values.
TEST_F(Lv2State, SavesPathsThroughTheHostsMapPathAndFreesThemThroughItsFreePath) {
    DataHome machine(scratch.path() + "/data");
    std::map<int32_t, std::string> sounds;
    for (int32_t channel : {4, 5})
        sounds[channel] = writeChannelSound(scratch.path() + "/samples", channel);
    tbx::lv2host::UridMap urids;
    LinkedPlugin plugin(urids);
    setUpKit(plugin.instrument(), sounds);

    // Serves as the handle of all the callbacks: lambdas that become C function pointers cannot
    // capture, so what they record goes through it.
    struct Host {
        std::map<std::string, std::string> saved;
        std::vector<std::string> asked;
        int freed = 0;
        tbx::lv2host::UridMap* urids;
    } host{{}, {}, 0, &urids};
    LV2_State_Map_Path mapPath{&host, nullptr, nullptr};
    mapPath.abstract_path = [](LV2_State_Map_Path_Handle h, const char* path) {
        static_cast<Host*>(h)->asked.push_back(path);
        // Keeps the file name alone, as in "session:hit_4.wav", so the saved value shows whether
        // the answer was stored or the original path. The copy is the caller's to release.
        return strdup((std::string("session:") + fs::path(path).filename().string()).c_str());
    };
    mapPath.absolute_path = [](LV2_State_Map_Path_Handle, const char* path) {
        return strdup(path);
    };
    LV2_State_Free_Path freePath{&host, [](LV2_State_Free_Path_Handle h, char* path) {
                                     ++static_cast<Host*>(h)->freed;
                                     std::free(path);
                                 }};
    const LV2_Feature mapFeature{LV2_STATE__mapPath, &mapPath};
    const LV2_Feature freeFeature{LV2_STATE__freePath, &freePath};
    const LV2_Feature* features[] = {&mapFeature, &freeFeature, nullptr};
    auto store = [](LV2_State_Handle h, uint32_t key, const void* value, size_t size, uint32_t type,
                    uint32_t flags) {
        auto& host = *static_cast<Host*>(h);
        // Only paths and strings are recorded; the other values are checked for their flags alone.
        if (type == host.urids->map(LV2_ATOM__Path) || type == host.urids->map(LV2_ATOM__String))
            host.saved[host.urids->unmap(key)] = std::string(static_cast<const char*>(value), size);
        EXPECT_EQ(flags, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
        return LV2_STATE_SUCCESS;
    };
    EXPECT_EQ(plugin.face().saveState(store, &host, features), LV2_STATE_SUCCESS);

    // Channels without a sample are not asked about, and the others come in channel order.
    EXPECT_EQ(host.asked, (std::vector<std::string>{sounds[4], sounds[5]}));
    EXPECT_EQ(host.freed, 2);
    // The stored size includes the closing zero byte, so it is part of the expected text.
    EXPECT_EQ(host.saved[tbx::lv2SamplePropertyUri(4)], std::string("session:hit_4.wav") + '\0');
    EXPECT_EQ(host.saved[tbx::lv2SamplePropertyUri(5)], std::string("session:hit_5.wav") + '\0');
    EXPECT_EQ(host.saved[tbx::lv2NamePropertyUri(5)], std::string("Hit 5") + '\0');
    // count does not insert, where operator[] would add an empty entry for a missing key.
    EXPECT_EQ(host.saved.count(tbx::lv2SamplePropertyUri(6)), 0u);
}

// A state of another version: keys the plug-in does not know, and known keys with values of
// another type or size, change nothing; the settings they would have held stay "Init".
TEST_F(Lv2State, IgnoresForeignKeysAndKeepsInitWhereAKeyIsMissing) {
    DataHome machine(scratch.path() + "/data");
    tbx::lv2host::UridMap urids;
    LinkedPlugin plugin(urids);
    tbx::ProgramBank& bank = plugin.instrument().programs;
    // Set first so the test can tell a bank reset to "Init" from one the restore merely left as it
    // was.
    bank.setCurrentName("Before");
    bank.current().setFloatCell(tbx::paramIndex(tbx::kParamVolume, 0), 7.0f);

    struct Value {
        std::vector<uint8_t> bytes;
        LV2_URID type;
    };
    std::map<LV2_URID, Value> state;
    auto put = [&](const std::string& key, const char* type, const void* data, size_t size) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        state[urids.map(key.c_str())] = {{bytes, bytes + size}, urids.map(type)};
    };
    const int32_t program = 2;
    put(tbx::lv2CurrentProgramKey(), LV2_ATOM__Int, &program, sizeof program);
    put(tbx::lv2ProgramNameKey(2), LV2_ATOM__Int, &program, sizeof program); // a name of no text
    // Eight zero bytes: read as an atom vector this is a header of child size 0 and child type 0
    // with no elements behind it.
    const float shortValues[] = {0.0f, 0.0f};
    put(tbx::lv2ProgramValuesKey(2), LV2_ATOM__Vector, shortValues, sizeof shortValues);
    put(std::string(tbx::kLv2PluginUri) + "#sample_ids", LV2_ATOM__Int, &program, sizeof program);
    put(tbx::lv2ProgramNameKey(3), LV2_ATOM__String, "Kept", 5);

    auto retrieve = [](LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type,
                       uint32_t* flags) -> const void* {
        auto& values = *static_cast<std::map<LV2_URID, Value>*>(handle);
        auto it = values.find(key);
        if (it == values.end()) return nullptr;
        *size = it->second.bytes.size();
        *type = it->second.type;
        *flags = LV2_STATE_IS_POD;
        // The bytes stay the map's; nothing changes the map during the restore, so the pointer
        // holds.
        return it->second.bytes.data();
    };
    EXPECT_EQ(plugin.face().restoreState(retrieve, &state, nullptr), LV2_STATE_SUCCESS);

    // The well-formed index is taken even though program 2's name and values are not.
    EXPECT_EQ(bank.currentIndex(), 2);
    const tbx::SynthProgram init;
    for (int32_t p = 0; p < tbx::kNumPrograms; ++p) {
        EXPECT_STREQ(bank[p].name, p == 3 ? "Kept" : "Init") << p;
        // Covers every cell, ids included, so the volume of 7 set above has to be gone.
        for (int32_t i = 0; i < tbx::kNumParams; ++i)
            ASSERT_EQ(bank[p].values[i].load(), init.values[i].load()) << p << " " << i;
    }
}

} // namespace
