/*
 * Appends one Turtle entry per port to a single string: first the audio outputs, then the controls
 * in parameter order, so that the entries' indices run on without a gap. The control entries draw
 * names and ranges from the parameter model, defaults from a freshly made SynthProgram, and mute
 * group labels from a throwaway model asked for its display texts. Ports and group statements are
 * tied by URI alone: both build it from the same symbol functions, so a symbol changed there
 * changes on both sides.
 */
#include "lv2/port_text.h"

#include "engine/capacities.h"
#include "kits/channel_ranges.h"
#include "lv2/plugin_uri.h"
#include "lv2/port_layout.h"
#include "programs/parameter_index.h"
#include "programs/parameter_listener.h"
#include "programs/parameter_model.h"
#include "programs/plugin_identity.h"
#include "programs/program_bank.h"
#include "programs/sample_loader.h"
#include "programs/synth_program.h"
#include "samples/sample_slot.h"

#include <charconv>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tbx {
namespace {

// Symbols of the controls' groups, in the parameters' order: "volume_1", "pan_1", ...
constexpr const char* kControlSymbols[kLv2ControlGroups] = {
    "volume", "pan", "mute_group", "output", "forward_root", "reverse_root"};

// The symbol becomes the fragment after the plug-in's URI: channel_1 gives
// <urn:korvane:tamborix#channel_1>.
std::string groupUri(const std::string& symbol) {
    return "<" + std::string(kLv2PluginUri) + "#" + symbol + ">";
}

// Pair 0 is the master, so the sub pairs keep their own index as number: pair 1 is out_sub_1.
std::string pairSymbol(int32_t pair) {
    return pair == 0 ? std::string("out_master") : "out_sub_" + std::to_string(pair);
}

// Channels count from 0 in the code and from 1 in the bundle, so channel 47 is channel_48.
std::string channelSymbol(int32_t channel) { return "channel_" + std::to_string(channel + 1); }

// "master_l", "master_r", "sub_1_l" ... : unique, where the two sides of a pair share a name.
std::string outputSymbol(int32_t output) {
    // Even outputs are left and odd ones right: output 5 is in pair 2, on the right, and becomes
    // sub_2_r.
    const int32_t pair = output / 2;
    const std::string side = output % 2 == 0 ? "_l" : "_r";
    return (pair == 0 ? std::string("master") : "sub_" + std::to_string(pair)) + side;
}

// What the pair's two outputs' names share: "Tamborix master", "Tamborix sub 1".
std::string pairName(int32_t pair) {
    const std::string left = outputName(2 * pair);
    const std::string right = outputName(2 * pair + 1);
    std::size_t common = 0;
    // Stops at the first character in which the two sides differ, or at the end of the shorter
    // name.
    while (common < left.size() && common < right.size() && left[common] == right[common])
        ++common;
    std::string name = left.substr(0, common);
    // The space before the differing side is common to both names, so it is cut off here.
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

// Turtle decimals ("1.0", "0.5"), whatever the locale.
std::string decimalText(float value) {
    char text[32];
    // to_chars ends no string with a null, so the text is built from the end it returns.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    std::string decimal(text, end);
    // A whole value prints without a point: 1 becomes 1.0, while 0.5 and 1e-05 stay as they are.
    // Without the addition Turtle would read an integer.
    if (decimal.find_first_of(".e") == std::string::npos) decimal += ".0";
    return decimal;
}

// Nothing is escaped, so the text must hold no quote, backslash or line break.
std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// The parameter model's display texts for the whole values of one group, read from a model
// of its own.
std::vector<std::string> displayTexts(ParamGroup group, int32_t highest) {
    // The model needs a listener to be built; the changes made here concern nobody, so this one
    // ignores them.
    struct Unheard : ParameterListener {
        void parameterChanged(int32_t, float) override {}
    };
    // The order of the members matters: the loader is built on the slots, and the parameters on
    // all four members before them.
    struct Model {
        ProgramBank bank;
        SampleSlot slots[kNumChannels];
        SampleLoader loader{slots};
        Unheard unheard;
        ParameterModel parameters{bank, slots, loader, unheard};
    };
    // Made on the heap, which keeps a bank and a slot for every channel off the stack.
    const auto model = std::make_unique<Model>();
    std::vector<std::string> texts;
    // Runs from 0 without a gap, so a text's place in the list is the value it stands for;
    // scalePointsText relies on that.
    for (int32_t value = 0; value <= highest; ++value) {
        char text[32];
        // Only channel 0 is asked, and its texts serve every channel.
        model->parameters.setParameter(paramIndex(group, 0), static_cast<float>(value));
        model->parameters.getParameterDisplay(paramIndex(group, 0), text);
        texts.emplace_back(text);
    }
    return texts;
}

// Opens by ending the statement before it with a semicolon and leaves its own unended, for
// controlText to close. Labels must not be empty, or lv2:scalePoint would have no object.
std::string scalePointsText(const std::vector<std::string>& labels) {
    std::string text = " ;\n        lv2:scalePoint ";
    for (std::size_t value = 0; value < labels.size(); ++value) {
        if (value > 0) text += ", ";
        text += "[ rdfs:label " + quoted(labels[value]) + " ; rdf:value " + std::to_string(value) +
                " ]";
    }
    return text;
}

// One control's entry. Parameter 49 is the pan of channel index 1: its symbol is pan_2 and its
// port 10 + 49 = 59.
std::string controlText(int32_t parameter, const SynthProgram& init,
                        const std::vector<std::string>& muteGroups,
                        const std::vector<std::string>& outputPairs) {
    const ParamGroup group = paramGroupOf(parameter);
    const int32_t channel = paramChannelOf(parameter);
    char name[32];
    ParameterModel::getParameterName(parameter, name);
    std::string text = ", [\n        a lv2:InputPort, lv2:ControlPort ;\n        lv2:index " +
                       std::to_string(lv2ControlPort(parameter)) + " ;\n        lv2:symbol \"" +
                       kControlSymbols[group] + "_" + std::to_string(channel + 1) +
                       "\" ;\n        lv2:name " + quoted(name) + " ;\n        pg:group " +
                       groupUri(channelSymbol(channel)) + " ;\n";
    // The two groups with float cells: they take decimal ranges and return here, before
    // lv2:integer is added.
    if (group == kParamVolume || group == kParamPan) {
        const float highest = group == kParamVolume ? kits::kLoudestVolume : 1.0f;
        text += "        lv2:default " + decimalText(init.floatCell(parameter)) +
                " ;\n        lv2:minimum 0.0 ;\n        lv2:maximum " + decimalText(highest);
        return text + "\n    ]";
    }
    // The other four groups hold whole numbers, whose limits come from the model rather than from
    // constants here.
    ParameterShape shape;
    ParameterModel::getParameterShape(parameter, &shape);
    text += "        lv2:default " + std::to_string(init.intCell(parameter)) +
            " ;\n        lv2:minimum " + std::to_string(shape.low) + " ;\n        lv2:maximum " +
            std::to_string(shape.high) + " ;\n        lv2:portProperty lv2:integer";
    // The lv2:portProperty list was left without a semicolon above, so the comma adds a second
    // property to it. The root notes are plain integers and get no labels.
    if (group == kParamMuteGroup || group == kParamOutput) {
        text += ", lv2:enumeration" +
                scalePointsText(group == kParamMuteGroup ? muteGroups : outputPairs);
    }
    return text + "\n    ]";
}

} // namespace

std::string lv2PortsText() {
    std::string text;
    for (int32_t o = 0; o < kNumOutputs; ++o) {
        // Output o is port 2 + o, so the eight outputs take ports 2 to 9 and the first control
        // follows at 10.
        text += ", [\n        a lv2:OutputPort, lv2:AudioPort ;\n        lv2:index " +
                std::to_string(kLv2FirstOutputPort + o) + " ;\n        lv2:symbol \"" +
                outputSymbol(o) + "\" ;\n        lv2:name " + quoted(outputName(o)) +
                " ;\n        pg:group " + groupUri(pairSymbol(o / 2)) +
                " ;\n        lv2:designation " + (o % 2 == 0 ? "pg:left" : "pg:right") + "\n    ]";
    }
    const auto init = std::make_unique<SynthProgram>();
    // Both label lists are built once and shared by the entries of all channels.
    const std::vector<std::string> muteGroups = displayTexts(kParamMuteGroup, kits::kLastMuteGroup);
    // The pairs as the outputs are named, where the editor's short texts say "sub 1/2".
    std::vector<std::string> outputPairs;
    for (int32_t pair = 0; pair <= kits::kLastOutputPair; ++pair)
        outputPairs.push_back(outputPairName(pair));
    // Must go up from parameter 0, as lv2ControlPort gives each parameter its port by adding the
    // first control port.
    for (int32_t parameter = 0; parameter < static_cast<int32_t>(kLv2ControlPorts); ++parameter)
        text += controlText(parameter, *init, muteGroups, outputPairs);
    return text;
}

std::string lv2PortGroupsText() {
    std::string text;
    // The pairs named by the outputs' pg:group, each stated once.
    for (int32_t pair = 0; pair < kNumOutputPairs; ++pair) {
        text += "\n" + groupUri(pairSymbol(pair)) +
                "\n    a pg:OutputGroup, pg:StereoGroup ;\n    lv2:symbol " +
                quoted(pairSymbol(pair)) + " ;\n    lv2:name " + quoted(pairName(pair)) + " .\n";
    }
    for (int32_t channel = 0; channel < kNumChannels; ++channel) {
        text += "\n" + groupUri(channelSymbol(channel)) + "\n    a pg:Group ;\n    lv2:symbol " +
                quoted(channelSymbol(channel)) + " ;\n    lv2:name \"Channel " +
                std::to_string(channel + 1) + "\" .\n";
    }
    return text;
}

} // namespace tbx
