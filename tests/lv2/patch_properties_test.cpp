// The channels' samples and names set and read as patch: properties through the bundle, as
// a host does: with its worker run inside run (a free-wheeling export), run later, or
// without a worker at all.
#include "engine/capacities.h"
#include "lv2/lv2_instance.h"
#include "lv2/plugin_uri.h"
#include "lv2/port_layout.h"
#include "programs/parameter_index.h"
#include "samples/sample_registry.h"
#include "tests/support/data_home.h"
#include "tests/support/standard_error.h"
#include "tests/support/wav_bytes.h"
#include "tools/lv2host/lv2_host.h"
#include "tools/lv2host/worker.h"

#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>
#include <lv2/patch/patch.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace tbx::testing;
using tbx::lv2host::HostWorker;

// PatchHost and soundThroughParameters both render blocks of this length, which lets their outputs
// be compared block by block.
constexpr uint32_t kBlock = 256;
constexpr uint8_t kChannelOneKey = 36; // channel 1's forward root in the Init program

// Gives 1800 values between -10000 and 9999 that jump about but are the same on every call: i = 0
// gives -10000, i = 1 gives -2081, and i = 3 gives 23757 % 20000 - 10000 = -6243. The largest
// product, 1799 * 7919, still fits in 32 bits.
std::vector<int16_t> hitValues() {
    std::vector<int16_t> values;
    for (int32_t i = 0; i < 2 * 900; ++i)
        values.push_back(static_cast<int16_t>((i * 7919) % 20000 - 10000));
    return values;
}

// The bundle with a worker in the given mode, or none.
class PatchHost {
  public:
    // The order matters: the worker's feature must be in the list when the host is made, while
    // attaching needs the finished host. Without a mode there is no worker, the feature list stays
    // empty and attached stays false.
    explicit PatchHost(std::optional<HostWorker::Mode> mode) {
        std::vector<const LV2_Feature*> features;
        if (mode) {
            worker = std::make_unique<HostWorker>(*mode);
            features.push_back(worker->feature());
        }
        host = std::make_unique<tbx::lv2host::Lv2Host>(world, 48000.0, features, kBlock);
        if (worker) attached = worker->attach(*host);
    }

    LV2_URID urid(const std::string& uri) { return host->urids().map(uri.c_str()); }

    // The next block carries a patch:Set of property to a value atom of type.
    void set(const std::string& property, const char* type, const std::string& value) {
        // Builds one object at the start of the block, a property key with its URID and then a
        // value key with the text. The type is the caller's choice, so a test can also send a
        // value whose type does not suit the property.
        LV2_Atom_Forge& forge = host->forge();
        host->beginEvents();
        lv2_atom_forge_frame_time(&forge, 0);
        lv2_atom_forge_object(&forge, &frame_, 0, urid(LV2_PATCH__Set));
        lv2_atom_forge_key(&forge, urid(LV2_PATCH__property));
        lv2_atom_forge_urid(&forge, urid(property));
        lv2_atom_forge_key(&forge, urid(LV2_PATCH__value));
        lv2_atom_forge_typed_string(&forge, urid(type), value.data(),
                                    static_cast<uint32_t>(value.size()));
        // Closing the frame ends the object. While it is open, the forge counts whatever is
        // written next into the object's size.
        lv2_atom_forge_pop(&forge, &frame_);
    }
    void setPath(int32_t channel, const std::string& path) {
        set(tbx::lv2SamplePropertyUri(channel), LV2_ATOM__Path, path);
    }
    // The next block carries a patch:Get of property, or of all when empty.
    void get(const std::string& property = {}) {
        LV2_Atom_Forge& forge = host->forge();
        host->beginEvents();
        lv2_atom_forge_frame_time(&forge, 0);
        lv2_atom_forge_object(&forge, &frame_, 0, urid(LV2_PATCH__Get));
        // In the patch protocol a Get without a property asks for all of them, so the key is left
        // out rather than written with an empty URI.
        if (!property.empty()) {
            lv2_atom_forge_key(&forge, urid(LV2_PATCH__property));
            lv2_atom_forge_urid(&forge, urid(property));
        }
        lv2_atom_forge_pop(&forge, &frame_);
    }
    // A note-on for the first MIDI channel with velocity 100, the same bytes
    // soundThroughParameters sends, as the two outputs are compared exactly.
    void note(uint8_t key) { host->addMidi({0, {0x90, key, 100}}); }

    // One block; the patch:Set messages it wrote to the notify port, property to value.
    std::map<std::string, std::string> run() {
        // A block must go through the worker when there is one, because the worker decides by its
        // mode when scheduled work is done and its answers are delivered.
        if (worker)
            worker->run(*host, kBlock);
        else
            host->run(kBlock);
        std::map<std::string, std::string> sets;
        const LV2_Atom_Sequence* notify = host->atomOutput(tbx::kLv2NotifyPort);
        LV2_ATOM_SEQUENCE_FOREACH(notify, event) {
            const auto* object = reinterpret_cast<const LV2_Atom_Object*>(&event->body);
            // The port may carry other events, so the type of the atom is checked before its body
            // is read as a patch:Set.
            if (event->body.type != urid(LV2_ATOM__Object) ||
                object->body.otype != urid(LV2_PATCH__Set))
                continue;
            const LV2_Atom* property = nullptr;
            const LV2_Atom* value = nullptr;
            lv2_atom_object_get(object, urid(LV2_PATCH__property), &property,
                                urid(LV2_PATCH__value), &value, 0);
            if (property == nullptr || value == nullptr) continue;
            const char* uri =
                host->urids().unmap(reinterpret_cast<const LV2_Atom_URID*>(property)->body);
            // The text is copied, as the next block writes over the port's buffer. Path and String
            // atoms end in a null byte, which lets the body be read as a C string. A property told
            // twice in one block keeps its last value.
            sets[uri] = std::string(static_cast<const char*>(LV2_ATOM_BODY_CONST(value)));
        }
        return sets;
    }
    // The left outputs of channel 1's pair, summed over the block.
    std::vector<float> master() const {
        // The second output's block is appended to the first's, giving 2 * 256 = 512 values.
        // soundThroughParameters lays its blocks out in the same way, and the two must stay alike.
        std::vector<float> out = host->audio(tbx::kLv2FirstOutputPort);
        const std::vector<float>& right = host->audio(tbx::kLv2FirstOutputPort + 1);
        out.insert(out.end(), right.begin(), right.end());
        return out;
    }

    // Members are destroyed in reverse order, so the host goes first, then the worker whose
    // feature it was given, then the world both the plugin and its data come from. Keep this order
    // of declaration.
    tbx::lv2host::Lv2World world{TBX_LV2_BUNDLE, tbx::kLv2PluginUri};
    std::unique_ptr<HostWorker> worker;
    std::unique_ptr<tbx::lv2host::Lv2Host> host;
    bool attached = false;

  private:
    LV2_Atom_Forge_Frame frame_{}; // the host's forge keeps a pointer to it
};

class PatchProperties : public ::testing::Test {
  protected:
    // The folder is declared first because the two members after it build their paths from it, and
    // it outlives them.
    ScratchFolder folder;
    DataHome dataHome{folder.path() + "/data"};
    const std::string hit = folder.write("hit.wav", wav16(2, hitValues()));
};

// The same sample set through the parameters, as the VST 2 face's host sets it: what the
// patch-set channel must sound like.
std::vector<std::vector<float>> soundThroughParameters(const std::string& path, int32_t blocks) {
    std::map<std::string, LV2_URID> ids;
    LV2_URID_Map map{&ids, [](LV2_URID_Map_Handle h, const char* uri) {
                         auto& m = *static_cast<std::map<std::string, LV2_URID>*>(h);
                         return m.emplace(uri, static_cast<LV2_URID>(m.size() + 1)).first->second;
                     }};
    tbx::Lv2Instance instance(48000.0, map);
    // The registry turns the path into an id first, since a parameter holds only a float and not a
    // text.
    instance.instrument.parameters.setParameter(paramIndex(tbx::kParamSampleId, 0),
                                                static_cast<float>(tbx::storeSamplePath(path)));
    // Loading is settled before the first block, so that the note in it finds the sample in place.
    instance.instrument.loader.settle();

    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, &map);
    alignas(8) uint8_t sequence[1024];
    alignas(8) uint8_t notify[4096];
    std::vector<std::vector<float>> out(tbx::kNumOutputs, std::vector<float>(kBlock));
    for (int32_t o = 0; o < tbx::kNumOutputs; ++o)
        instance.connectPort(tbx::kLv2FirstOutputPort + o, out[o].data());
    instance.connectPort(tbx::kLv2EventsPort, sequence);
    instance.connectPort(tbx::kLv2NotifyPort, notify);
    std::vector<std::vector<float>> blocksOut;
    for (int32_t b = 0; b < blocks; ++b) {
        lv2_atom_forge_set_buffer(&forge, sequence, sizeof sequence);
        LV2_Atom_Forge_Frame frame;
        lv2_atom_forge_sequence_head(&forge, &frame, 0);
        // Only the first block carries the note; the later ones render how it goes on. The tests
        // play their own note in the same place.
        if (b == 0) {
            const uint8_t on[] = {0x90, kChannelOneKey, 100};
            lv2_atom_forge_frame_time(&forge, 0);
            lv2_atom_forge_atom(&forge, sizeof on, map.map(map.handle, LV2_MIDI__MidiEvent));
            lv2_atom_forge_write(&forge, on, sizeof on);
        }
        lv2_atom_forge_pop(&forge, &frame);
        // The room is stated again before each run, 4096 - 8 = 4088 bytes, because the run
        // replaces it with the size it wrote.
        reinterpret_cast<LV2_Atom*>(notify)->size = sizeof notify - sizeof(LV2_Atom);
        instance.run(kBlock);
        std::vector<float> block = out[0];
        block.insert(block.end(), out[1].begin(), out[1].end());
        blocksOut.push_back(block);
    }
    return blocksOut;
}

// Compares with exact zero, so even the faintest output counts as sound. An empty block counts as
// silent.
bool silent(const std::vector<float>& values) {
    for (float v : values)
        if (v != 0.0f) return false;
    return true;
}

TEST(PatchBundle, DeclaresTheWritablePropertiesWithTheirRangesAndTheWorker) {
    const tbx::lv2host::Lv2World lv2(TBX_LV2_BUNDLE, tbx::kLv2PluginUri);
    ASSERT_NE(lv2.plugin(), nullptr);
    LilvWorld* world = lv2.world();
    LilvNode* writable = lilv_new_uri(world, LV2_PATCH__writable);
    LilvNode* range = lilv_new_uri(world, "http://www.w3.org/2000/01/rdf-schema#range");
    LilvNodes* properties = lilv_plugin_get_value(lv2.plugin(), writable);
    EXPECT_EQ(lilv_nodes_size(properties), 2u * tbx::kNumChannels);
    // The first and the last channel stand for the rest, as a range declared one too short or
    // shifted by one shows at its ends. The count above covers the number of properties.
    for (int32_t c : {0, tbx::kNumChannels - 1}) {
        for (const auto& [uri, type] : {std::pair{tbx::lv2SamplePropertyUri(c), LV2_ATOM__Path},
                                        std::pair{tbx::lv2NamePropertyUri(c), LV2_ATOM__String}}) {
            LilvNode* property = lilv_new_uri(world, uri.c_str());
            EXPECT_TRUE(lilv_nodes_contains(properties, property)) << uri;
            // lilv hands over a new node here, or null when the bundle declares no range, so the
            // check comes before the node is read and freed.
            LilvNode* declared = lilv_world_get(world, property, range, nullptr);
            ASSERT_NE(declared, nullptr) << uri;
            EXPECT_STREQ(lilv_node_as_uri(declared), type) << uri;
            lilv_node_free(declared);
            lilv_node_free(property);
        }
    }
    LilvNode* worker = lilv_new_uri(world, LV2_WORKER__interface);
    EXPECT_TRUE(lilv_plugin_has_extension_data(lv2.plugin(), worker));
    // The nodes belong to the world, so they are freed before lv2 leaves scope and takes the world
    // with it.
    lilv_node_free(worker);
    lilv_nodes_free(properties);
    lilv_node_free(range);
    lilv_node_free(writable);
}

TEST_F(PatchProperties, APathSetWithTheWorkerInsideRunLoadsAtOnceAndSoundsAsThroughTheParameters) {
    PatchHost lv2(HostWorker::Mode::kInsideRun);
    ASSERT_NE(lv2.host->instance(), nullptr);
    ASSERT_TRUE(lv2.attached);

    std::map<std::string, std::string> told;
    // Standard error is captured around the load because the loader reports its failures there; a
    // good load must leave it empty.
    const std::string shown = captureStandardError([&] {
        lv2.setPath(0, hit);
        lv2.run(); // returns: the load did not wait on its own audio call
        told = lv2.run();
    });
    EXPECT_EQ(lv2.worker->scheduled(), 1u);
    // The host hears the new value in the block after the work's answer.
    EXPECT_EQ(told[tbx::lv2SamplePropertyUri(0)], hit);
    EXPECT_EQ(shown, "");

    const std::vector<std::vector<float>> expected = soundThroughParameters(hit, 4);
    // Two silent outputs would compare equal, so the reference must be shown to sound before it
    // proves anything.
    ASSERT_FALSE(silent(expected[0]));
    for (int32_t b = 0; b < 4; ++b) {
        if (b == 0) lv2.note(kChannelOneKey);
        lv2.run();
        // The floats are compared exactly: the way a sample was set must make no difference to the
        // rendering, not even a small one.
        EXPECT_EQ(lv2.master(), expected[b]) << "block " << b;
    }
}

TEST_F(PatchProperties, PatchGetAnswersThePathAndTheNameSetByWorkDoneLater) {
    PatchHost lv2(HostWorker::Mode::kLater);
    ASSERT_TRUE(lv2.attached);
    lv2.setPath(2, hit);
    EXPECT_TRUE(lv2.run().empty()); // nothing changed yet: the work waits for its thread
    // The name is sent while the path's work still waits. The label ids checked at the end show
    // that the order is kept: the file's name is stored first, as 1, and this one after it, as 2,
    // and this one stands.
    lv2.set(tbx::lv2NamePropertyUri(2), LV2_ATOM__String, "Snare");
    lv2.run();
    lv2.worker->doWork();
    lv2.run(); // the answers delivered, as the host does after run
    const auto done = lv2.run();
    EXPECT_EQ(done.at(tbx::lv2SamplePropertyUri(2)), hit);
    EXPECT_EQ(done.at(tbx::lv2NamePropertyUri(2)), "Snare");

    lv2.get(tbx::lv2NamePropertyUri(2));
    const auto one = lv2.run();
    // A Get naming a property is answered with that property alone, although the same channel also
    // has a path to tell.
    EXPECT_EQ(one.size(), 1u);
    EXPECT_EQ(one.at(tbx::lv2NamePropertyUri(2)), "Snare");

    lv2.get();
    const auto all = lv2.run();
    // Channels without a sample are answered too, with an empty text, so the count is two for each
    // channel and not just for those set.
    EXPECT_EQ(all.size(), 2u * tbx::kNumChannels);
    EXPECT_EQ(all.at(tbx::lv2SamplePropertyUri(2)), hit);
    EXPECT_EQ(all.at(tbx::lv2SamplePropertyUri(3)), "");
    // Stored in the dictionary, as a session keeps it, after the name the file gave first.
    EXPECT_EQ(tbx::lookupSampleLabel(1), "hit");
    EXPECT_EQ(tbx::lookupSampleLabel(2), "Snare");
}

// A file set on a channel without a name names it, as a file chosen in the editor does; a
// channel with a name keeps it.
TEST_F(PatchProperties, APathNamesAChannelWithoutANameFromItsFile) {
    PatchHost lv2(HostWorker::Mode::kInsideRun);
    ASSERT_TRUE(lv2.attached);
    // Channel 1 gets its name before its path, while channel 0 is left without one. The same file
    // then goes to both, so the only difference is the name already there.
    lv2.set(tbx::lv2NamePropertyUri(1), LV2_ATOM__String, "Snare");
    lv2.run();
    // What the host is told from here on, block after block.
    std::map<std::string, std::string> told;
    // A change is told in one block and not repeated in the next, so the values are gathered over
    // blocks, the last one winning.
    const auto runAndKeep = [&] {
        for (const auto& [property, value] : lv2.run())
            told[property] = value;
    };
    lv2.setPath(0, hit);
    runAndKeep();
    lv2.setPath(1, hit);
    runAndKeep();
    // The new name reaches the host once the face's thread has read it back.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Reading a property not yet told inserts an empty text, which differs from the name and keeps
    // the loop going. The deadline turns a name that never comes into a failed check instead of a
    // hang.
    while (told[tbx::lv2NamePropertyUri(0)] != "hit" && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        runAndKeep();
    }
    EXPECT_EQ(told[tbx::lv2NamePropertyUri(0)], "hit");
    lv2.get();
    const auto all = lv2.run();
    EXPECT_EQ(all.at(tbx::lv2NamePropertyUri(0)), "hit");
    EXPECT_EQ(all.at(tbx::lv2NamePropertyUri(1)), "Snare");
}

TEST_F(PatchProperties, WithoutTheHostsWorkerTheFacesOwnThreadLoadsThePath) {
    // With no worker feature the load happens on another thread, and the block that will tell it
    // is not known beforehand. The test therefore runs blocks with short pauses until the property
    // turns up or ten seconds pass.
    PatchHost lv2(std::nullopt);
    ASSERT_NE(lv2.host->instance(), nullptr);
    lv2.setPath(0, hit);
    std::map<std::string, std::string> told = lv2.run();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (told.count(tbx::lv2SamplePropertyUri(0)) == 0 &&
           std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // The map is replaced each time, so the loop ends holding the block that told the path.
        told = lv2.run();
    }
    ASSERT_EQ(told[tbx::lv2SamplePropertyUri(0)], hit);
    lv2.note(kChannelOneKey);
    lv2.run();
    EXPECT_FALSE(silent(lv2.master()));
}

TEST_F(PatchProperties, ABadPathLeavesTheChannelAsItWasAndSaysSo) {
    const std::string notAudio = folder.write("notes.wav", text("no sound in here"));
    struct Case {
        std::string path;
        const char* shown; // what the message says, as the loader shows it
    };
    // Three ways to fail: no such file, a path too long to carry, and a file that is there but
    // holds no audio. The second is 1 + 2000 + 4 = 2005 bytes, well over the limit of 1023.
    const Case cases[] = {{folder.path() + "/missing.wav", "Could not open file"},
                          {"/" + std::string(2000, 'a') + ".wav", "longer than 1023 bytes"},
                          {notAudio, "File seems corrupt"}};
    for (const Case& c : cases) {
        // Each case gets a fresh host with a good sample loaded, so that nothing carries over from
        // the case before.
        PatchHost lv2(HostWorker::Mode::kInsideRun);
        lv2.setPath(0, hit);
        lv2.run();
        // The second block lets the good path be told before the bad one is sent. What is gathered
        // below is then the answer to the bad path.
        lv2.run();
        std::map<std::string, std::string> told;
        const std::string shown = captureStandardError([&] {
            lv2.setPath(0, c.path);
            lv2.run();
            told = lv2.run();
        });
        EXPECT_NE(shown.find(c.shown), std::string::npos) << c.path << ": " << shown;
        // The host hears the value the channel kept, and the channel still sounds.
        EXPECT_EQ(told[tbx::lv2SamplePropertyUri(0)], hit) << c.shown;
        lv2.note(kChannelOneKey);
        lv2.run();
        EXPECT_FALSE(silent(lv2.master())) << c.shown;
    }
}

TEST_F(PatchProperties, AnEmptyPathEmptiesTheChannel) {
    PatchHost lv2(HostWorker::Mode::kInsideRun);
    lv2.setPath(0, hit);
    lv2.run();
    lv2.run();
    // The channel holds a sample by now, so the empty path has something to take away; on a fresh
    // channel the silence below would prove nothing.
    lv2.setPath(0, "");
    lv2.run();
    // Being emptied is told as an empty text. If the property were missing from the block, at
    // would throw and the test would fail.
    EXPECT_EQ(lv2.run().at(tbx::lv2SamplePropertyUri(0)), "");
    lv2.note(kChannelOneKey);
    lv2.run();
    EXPECT_TRUE(silent(lv2.master()));
}

TEST_F(PatchProperties, AValueOfAnotherTypeOrAPropertyOfAnotherPluginIsIgnored) {
    PatchHost lv2(HostWorker::Mode::kInsideRun);
    lv2.set(tbx::lv2SamplePropertyUri(0), LV2_ATOM__String, hit);
    lv2.run();
    lv2.set("urn:elsewhere:other#sample_1", LV2_ATOM__Path, hit);
    lv2.run();
    // Both messages are well-formed, so they reach the plugin, but neither may lead to work. The
    // first has a String where a Path belongs, the second names a property outside the plugin's
    // own.
    EXPECT_EQ(lv2.worker->scheduled(), 0u);
    lv2.note(kChannelOneKey);
    lv2.run();
    EXPECT_TRUE(silent(lv2.master()));
}

} // namespace

namespace {

// lilv's own save and restore through the instances it made, the state kept in a folder.
bool saveTo(PatchHost& from, const std::string& folderPath) {
    // The feature list ends in a null pointer, as LV2 asks. The folder is given both for links and
    // for the saved state, so files the state refers to can be reached through links inside it. No
    // callback for port values is passed, which leaves control ports out of the state.
    const LV2_Feature* features[] = {&from.host->urids().mapFeature, nullptr};
    LilvState* state = lilv_state_new_from_instance(
        from.world.plugin(), from.host->instance(), &from.host->urids().mapData, nullptr, nullptr,
        folderPath.c_str(), folderPath.c_str(), nullptr, nullptr, 0, features);
    if (state == nullptr) return false;
    // lilv returns zero for success. The result is kept so that the state can be freed before
    // returning, whether or not the save worked.
    const int failed = lilv_state_save(from.world.world(), &from.host->urids().mapData,
                                       &from.host->urids().unmapData, state, nullptr,
                                       folderPath.c_str(), "state.ttl");
    lilv_state_free(state);
    return failed == 0;
}

bool restoreFrom(PatchHost& into, const std::string& file) {
    LilvState* state = lilv_state_new_from_file(into.world.world(), &into.host->urids().mapData,
                                                nullptr, file.c_str());
    if (state == nullptr) return false;
    // This call returns nothing, so true from this function means only that the file could be
    // read; what was restored is for the test to check. Without a callback, port values are left
    // alone.
    lilv_state_restore(state, into.host->instance(), nullptr, nullptr, 0, nullptr);
    lilv_state_free(state);
    return true;
}

} // namespace

// A restored session's paths and names are what the host hears and what patch:Get answers,
// without asking for them.
TEST_F(PatchProperties, ARestoreTellsTheHostTheRestoredPathAndName) {
    PatchHost first(HostWorker::Mode::kInsideRun);
    ASSERT_TRUE(first.attached);
    first.setPath(0, hit);
    first.run();
    // Sent after the path, so it replaces the name the channel took from its file, and the session
    // holds a name that cannot have come from the file alone.
    first.set(tbx::lv2NamePropertyUri(0), LV2_ATOM__String, "thump");
    first.run();
    first.run();
    ASSERT_TRUE(saveTo(first, folder.path() + "/session"));

    PatchHost second(HostWorker::Mode::kInsideRun);
    ASSERT_TRUE(second.attached);
    ASSERT_TRUE(restoreFrom(second, folder.path() + "/session/state.ttl"));
    // The first block after the restore must already carry the values, with no Get sent and no
    // further blocks to wait for.
    const std::map<std::string, std::string> told = second.run();
    ASSERT_TRUE(told.count(tbx::lv2SamplePropertyUri(0)));
    // The restored path may lead through a link in the session's folder, so both sides are
    // resolved to the real file before they are compared.
    EXPECT_EQ(std::filesystem::canonical(told.at(tbx::lv2SamplePropertyUri(0))),
              std::filesystem::canonical(hit));
    ASSERT_TRUE(told.count(tbx::lv2NamePropertyUri(0)));
    EXPECT_EQ(told.at(tbx::lv2NamePropertyUri(0)), "thump");
    // Even a channel without a name must be told, since a host could otherwise go on showing what
    // it knew before the restore.
    EXPECT_EQ(told.at(tbx::lv2NamePropertyUri(5)), "") << "a channel the session left empty";
}
