// The bundle's ports as a host reads them through lilv: the eight outputs in their stereo
// groups, the control inputs in the parameters' order, with their ranges, the "Init"
// program's defaults, whole numbers and enumerations, each channel's in a group of its own.
#include "engine/capacities.h"
#include "lv2/port_layout.h"
#include "programs/parameter_index.h"
#include "programs/parameter_model.h"
#include "programs/plugin_identity.h"
#include "programs/synth_program.h"
#include "tools/lv2host/lv2_host.h"

#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/core/lv2.h>
#include <lv2/port-groups/port-groups.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Compares the port data in the bundle's text with the engine's constants, parameter model and
// "Init" program, so a change on one side alone fails here. The fixture opens the bundle in a lilv
// world and offers small queries: one value of a port, one value of a subject, whether a subject
// has a type. The tests walk the ports by index and follow a port's group to the group's own
// statements. They read descriptions and do not run the plug-in.
constexpr char kUri[] = "urn:korvane:tamborix";
constexpr char kRdfType[] = "http://www.w3.org/1999/02/22-rdf-syntax-ns#type";

class Lv2Ports : public ::testing::Test {
  protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests use plugin without
    // checking it.
    void SetUp() override { ASSERT_NE(plugin, nullptr); }
    void TearDown() override {
        // TearDown comes before the members are destroyed, so the nodes are freed while the world
        // that made them still exists.
        for (LilvNode* n : nodes_)
            lilv_node_free(n);
    }

    // Freed at the test's end.
    const LilvNode* uri(const char* text) {
        // A new node for each call, even for the same text; the vector keeps pointers, so earlier
        // nodes stay valid as it grows.
        nodes_.push_back(lilv_new_uri(world.world(), text));
        return nodes_.back();
    }
    const LilvPort* port(uint32_t index) { return lilv_plugin_get_port_by_index(plugin, index); }
    // The port's one value of the property, as a string; empty when it has none.
    std::string portValue(const LilvPort* p, const char* property) {
        LilvNodes* values = lilv_port_get_value(plugin, p, uri(property));
        std::string text;
        // Two values or more also give an empty string, so a property with a second value fails
        // the comparison instead of passing on one of them.
        if (values != nullptr && lilv_nodes_size(values) == 1)
            text = lilv_node_as_string(lilv_nodes_get(values, lilv_nodes_begin(values)));
        lilv_nodes_free(values);
        return text;
    }
    std::string subjectValue(const std::string& subject, const char* property) {
        LilvNode* s = lilv_new_uri(world.world(), subject.c_str());
        LilvNode* value = lilv_world_get(world.world(), s, uri(property), nullptr);
        std::string text = value != nullptr ? lilv_node_as_string(value) : "";
        lilv_node_free(value);
        lilv_node_free(s);
        return text;
    }
    // Asks for the exact statement; lilv infers no type from a subclass, so the bundle has to
    // state each type the tests ask for.
    bool subjectIs(const std::string& subject, const char* type) {
        LilvNode* s = lilv_new_uri(world.world(), subject.c_str());
        const bool is = lilv_world_ask(world.world(), s, uri(kRdfType), uri(type));
        lilv_node_free(s);
        return is;
    }

    // world has to stay above plugin: members are initialised in declaration order and plugin is
    // read from world.
    tbx::lv2host::Lv2World world{TBX_LV2_BUNDLE, kUri};
    const LilvPlugin* plugin = world.plugin();

  private:
    std::vector<LilvNode*> nodes_;
};

TEST_F(Lv2Ports, OutputsComeInFourStereoGroupsNamedAsThePluginsPairs) {
    const char* const kPairNames[] = {"Tamborix master", "Tamborix sub 1", "Tamborix sub 2",
                                      "Tamborix sub 3"};
    std::set<std::string> groups;
    std::set<std::string> symbols;
    // Outputs come in pairs, left before right: output 5 gives 5 % 2 = 1, right, and 5 / 2 = 2,
    // "Tamborix sub 2".
    for (int32_t o = 0; o < tbx::kNumOutputs; ++o) {
        const LilvPort* output = port(tbx::kLv2FirstOutputPort + o);
        const std::string group = portValue(output, LV2_PORT_GROUPS__group);
        ASSERT_FALSE(group.empty()) << "output " << o;
        groups.insert(group);
        EXPECT_EQ(portValue(output, LV2_CORE__designation),
                  o % 2 == 0 ? LV2_PORT_GROUPS__left : LV2_PORT_GROUPS__right)
            << o;
        EXPECT_TRUE(subjectIs(group, LV2_PORT_GROUPS__StereoGroup)) << group;
        EXPECT_TRUE(subjectIs(group, LV2_PORT_GROUPS__OutputGroup)) << group;
        EXPECT_EQ(subjectValue(group, LV2_CORE__name), kPairNames[o / 2]) << group;
        symbols.insert(subjectValue(group, LV2_CORE__symbol));
        if (o % 2 == 1) {
            EXPECT_EQ(group,
                      portValue(port(tbx::kLv2FirstOutputPort + o - 1), LV2_PORT_GROUPS__group))
                << "a pair's sides share their group";
        }
        // The master pair is the plug-in's own sound, no side chain.
        EXPECT_FALSE(lilv_port_has_property(plugin, output, uri(LV2_CORE_PREFIX "isSideChain")));
    }
    EXPECT_EQ(groups.size(), 4u);
    EXPECT_EQ(symbols.size(), 4u) << "group symbols must differ";
}

TEST_F(Lv2Ports, ControlsFollowTheParametersWithInitsDefaultsAndTheirRanges) {
    struct Group {
        const char* symbol;
        float minimum, maximum;
        bool integer, enumeration;
        // The label at index i belongs to the value i; empty for a port without scale points.
        std::vector<const char*> scalePoints;
    };
    // Indexed by paramGroupOf, so the rows have to keep the order of the parameter groups.
    const Group kGroups[] = {
        {"volume", 0, 16, false, false, {}},
        {"pan", 0, 1, false, false, {}},
        {"mute_group", 0, 3, true, true, {"none", "m1", "m2", "m3"}},
        {"output", 0, 3, true, true, {"master", "sub 1", "sub 2", "sub 3"}},
        {"forward_root", 0, 127, true, false, {}},
        {"reverse_root", 0, 127, true, false, {}},
    };
    const auto init = std::make_unique<tbx::SynthProgram>();
    std::set<std::string> symbols;
    std::set<std::string> channelGroups;

    for (int32_t parameter = 0; parameter < static_cast<int32_t>(tbx::kLv2ControlPorts);
         ++parameter) {
        const Group& g = kGroups[tbx::paramGroupOf(parameter)];
        const int32_t channel = tbx::paramChannelOf(parameter);
        SCOPED_TRACE(std::string(g.symbol) + " of channel " + std::to_string(channel + 1));
        const LilvPort* control = port(tbx::lv2ControlPort(parameter));
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(lilv_port_is_a(plugin, control, uri(LV2_CORE__InputPort)));
        EXPECT_TRUE(lilv_port_is_a(plugin, control, uri(LV2_CORE__ControlPort)));

        // The symbol node still belongs to the port and is not freed, unlike the name node below,
        // which the caller owns.
        const std::string symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, control));
        EXPECT_EQ(symbol, std::string(g.symbol) + "_" + std::to_string(channel + 1));
        symbols.insert(symbol);
        char name[32];
        tbx::ParameterModel::getParameterName(parameter, name);
        LilvNode* portName = lilv_port_get_name(plugin, control);
        EXPECT_STREQ(lilv_node_as_string(portName), name);
        lilv_node_free(portName);

        LilvNode *def = nullptr, *min = nullptr, *max = nullptr;
        lilv_port_get_range(plugin, control, &def, &min, &max);
        ASSERT_TRUE(def != nullptr && min != nullptr && max != nullptr);
        // The groups up to kParamPan, volume and pan, keep floats; the later ones keep integers,
        // converted for the comparison.
        const float initValue = tbx::paramGroupOf(parameter) <= tbx::kParamPan
                                    ? init->floatCell(parameter)
                                    : static_cast<float>(init->intCell(parameter));
        // Compared exactly, so the number in the bundle's text has to read back as the very same
        // float.
        EXPECT_EQ(lilv_node_as_float(def), initValue);
        EXPECT_EQ(lilv_node_as_float(min), g.minimum);
        EXPECT_EQ(lilv_node_as_float(max), g.maximum);
        lilv_node_free(def);
        lilv_node_free(min);
        lilv_node_free(max);

        EXPECT_EQ(lilv_port_has_property(plugin, control, uri(LV2_CORE__integer)), g.integer);
        EXPECT_EQ(lilv_port_has_property(plugin, control, uri(LV2_CORE__enumeration)),
                  g.enumeration);
        LilvScalePoints* points = lilv_port_get_scale_points(plugin, control);
        // Starts as one empty label per expected point, so a value the port leaves out stays empty
        // and fails the comparison below.
        std::vector<std::string> labels(g.scalePoints.size());
        LILV_FOREACH(scale_points, i, points) {
            const LilvScalePoint* point = lilv_scale_points_get(points, i);
            const float value = lilv_node_as_float(lilv_scale_point_get_value(point));
            // Guards the index below; with no labels expected the size is 0 and any scale point at
            // all fails here.
            ASSERT_TRUE(value >= 0 && value < static_cast<float>(labels.size())) << value;
            labels[static_cast<size_t>(value)] =
                lilv_node_as_string(lilv_scale_point_get_label(point));
        }
        lilv_scale_points_free(points);
        EXPECT_EQ(labels, std::vector<std::string>(g.scalePoints.begin(), g.scalePoints.end()));

        // The channel's six controls in one group of their own.
        const std::string group = portValue(control, LV2_PORT_GROUPS__group);
        EXPECT_TRUE(subjectIs(group, LV2_PORT_GROUPS__Group)) << group;
        EXPECT_EQ(subjectValue(group, LV2_CORE__name), "Channel " + std::to_string(channel + 1));
        // The parameter numbered like the channel lies in the first group, so each control is
        // compared with its channel's volume port.
        EXPECT_EQ(group, portValue(port(tbx::lv2ControlPort(channel)), LV2_PORT_GROUPS__group));
        channelGroups.insert(group);
    }
    EXPECT_EQ(symbols.size(), static_cast<size_t>(tbx::kLv2ControlPorts)) << "symbols must differ";
    EXPECT_EQ(channelGroups.size(), static_cast<size_t>(tbx::kNumChannels));
    // Counts every port, so one added to the bundle alone fails here even though the loops do not
    // reach it.
    EXPECT_EQ(lilv_plugin_get_num_ports(plugin), tbx::kLv2PortCount);
}

} // namespace
