// The bundle loaded as a host loads it, through lilv from the build folder: what it declares,
// that it needs the host's urid:map, and blocks run through its ports.
#include "engine/capacities.h"
#include "lv2/port_layout.h"
#include "programs/plugin_identity.h"
#include "tools/lv2host/lv2_host.h"

#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/midi/midi.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr char kUri[] = "urn:korvane:tamborix";

// The host's urid:map, as simple as a host's can be.
class UridMap {
  public:
    LV2_URID map(const char* uri) {
        auto [it, added] = ids_.emplace(uri, static_cast<LV2_URID>(ids_.size() + 1));
        return it->second;
    }
    LV2_Feature feature{LV2_URID__map, &map_};

  private:
    static LV2_URID mapped(LV2_URID_Map_Handle handle, const char* uri) {
        return static_cast<UridMap*>(handle)->map(uri);
    }
    std::map<std::string, LV2_URID> ids_;
    LV2_URID_Map map_{this, mapped};
};

class Lv2Bundle : public ::testing::Test {
  protected:
    void SetUp() override {
        // The build folder's bundle alone, as a host finds it through LV2_PATH.
        world = lilv_world_new();
        LilvNode* bundle = lilv_new_file_uri(world, nullptr, TBX_LV2_BUNDLE "/");
        lilv_world_load_bundle(world, bundle);
        lilv_node_free(bundle);
        LilvNode* uri = lilv_new_uri(world, kUri);
        plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
        lilv_node_free(uri);
        ASSERT_NE(plugin, nullptr) << "no plug-in " << kUri << " in " << TBX_LV2_BUNDLE;
    }
    void TearDown() override { lilv_world_free(world); }

    bool portIs(const LilvPort* port, const char* classUri) {
        LilvNode* node = lilv_new_uri(world, classUri);
        const bool is = lilv_port_is_a(plugin, port, node);
        lilv_node_free(node);
        return is;
    }

    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
};

TEST_F(Lv2Bundle, DeclaresAnInstrumentWithTheMidiInputAndTheEightOutputs) {
    EXPECT_TRUE(lilv_plugin_verify(plugin));
    LilvNode* name = lilv_plugin_get_name(plugin);
    EXPECT_STREQ(lilv_node_as_string(name), tbx::kPluginName);
    lilv_node_free(name);
    // Its types as written: the class tree itself lives in the system's lv2core bundle.
    LilvNode* rdfType = lilv_new_uri(world, "http://www.w3.org/1999/02/22-rdf-syntax-ns#type");
    LilvNode* instrument = lilv_new_uri(world, LV2_CORE__InstrumentPlugin);
    LilvNodes* types = lilv_plugin_get_value(plugin, rdfType);
    EXPECT_TRUE(lilv_nodes_contains(types, instrument));
    lilv_nodes_free(types);
    lilv_node_free(instrument);
    lilv_node_free(rdfType);

    LilvNodes* required = lilv_plugin_get_required_features(plugin);
    ASSERT_EQ(lilv_nodes_size(required), 1u);
    EXPECT_STREQ(lilv_node_as_uri(lilv_nodes_get(required, lilv_nodes_begin(required))),
                 LV2_URID__map);
    lilv_nodes_free(required);

    ASSERT_EQ(lilv_plugin_get_num_ports(plugin), tbx::kLv2PortCount);
    const LilvPort* events = lilv_plugin_get_port_by_index(plugin, tbx::kLv2EventsPort);
    EXPECT_TRUE(portIs(events, LV2_CORE__InputPort));
    EXPECT_TRUE(portIs(events, LV2_ATOM__AtomPort));
    LilvNode* midi = lilv_new_uri(world, LV2_MIDI__MidiEvent);
    EXPECT_TRUE(lilv_port_supports_event(plugin, events, midi));
    lilv_node_free(midi);
    const LilvPort* notify = lilv_plugin_get_port_by_index(plugin, tbx::kLv2NotifyPort);
    EXPECT_TRUE(portIs(notify, LV2_CORE__OutputPort));
    EXPECT_TRUE(portIs(notify, LV2_ATOM__AtomPort));

    std::set<std::string> symbols;
    for (int32_t o = 0; o < tbx::kNumOutputs; ++o) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, tbx::kLv2FirstOutputPort + o);
        EXPECT_TRUE(portIs(port, LV2_CORE__OutputPort)) << o;
        EXPECT_TRUE(portIs(port, LV2_CORE__AudioPort)) << o;
        LilvNode* portName = lilv_port_get_name(plugin, port);
        EXPECT_EQ(lilv_node_as_string(portName), tbx::outputName(o));
        lilv_node_free(portName);
        symbols.insert(lilv_node_as_string(lilv_port_get_symbol(plugin, port)));
    }
    EXPECT_EQ(symbols.size(), static_cast<size_t>(tbx::kNumOutputs)) << "symbols must differ";
}

TEST_F(Lv2Bundle, RefusesAHostWithoutUridMap) {
    EXPECT_EQ(lilv_plugin_instantiate(plugin, 48000.0, nullptr), nullptr);
    const LV2_Feature* none[] = {nullptr};
    EXPECT_EQ(lilv_plugin_instantiate(plugin, 48000.0, none), nullptr);
}

// With no sample on any channel a note plays nothing, yet every output is written over
// each block, whatever the sequence holds, and the notifications are a sequence.
TEST(Lv2Host, RunsNotesThroughTheAtomPortIntoSilenceWithoutSamples) {
    tbx::lv2host::Lv2World world(TBX_LV2_BUNDLE, kUri);
    ASSERT_NE(world.plugin(), nullptr);
    tbx::lv2host::Lv2Host host(world, 48000.0);
    ASSERT_NE(host.instance(), nullptr);

    constexpr uint32_t kFrames = 256;
    for (int block = 0; block < 4; ++block) {
        // A note on and off for channel 0's key, an event of another type, a frame past the
        // block's end.
        host.beginEvents();
        host.addMidi({10, {0x90, 36, 100}});
        lv2_atom_forge_frame_time(&host.forge(), 20);
        lv2_atom_forge_int(&host.forge(), 7);
        host.addMidi({kFrames + 100, {0x80, 36, 0}});
        for (int32_t o = 0; o < tbx::kNumOutputs; ++o) {
            auto& output =
                const_cast<std::vector<float>&>(host.audio(tbx::kLv2FirstOutputPort + o));
            std::fill(output.begin(), output.end(), std::numeric_limits<float>::quiet_NaN());
        }
        host.run(kFrames);
        for (int32_t o = 0; o < tbx::kNumOutputs; ++o)
            for (uint32_t i = 0; i < kFrames; ++i)
                ASSERT_EQ(host.audio(tbx::kLv2FirstOutputPort + o)[i], 0.0f)
                    << "block " << block << " output " << o << " frame " << i;
        const LV2_Atom_Sequence* notify = host.atomOutput(tbx::kLv2NotifyPort);
        EXPECT_EQ(notify->atom.type, host.urids().map(LV2_ATOM__Sequence));
    }
}

} // namespace
