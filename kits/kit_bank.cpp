/*
 * Turns the channels of an imported kit into a full bank of programs. kitBank() starts from a
 * default program, writes the channels' settings and dictionary ids into it by parameter index,
 * then has valuesOf() flatten it, and the untouched default, into the value lists the bank stores.
 */
#include "kits/kit_bank.h"

#include "engine/capacities.h"
#include "platform/gui/text_encoding.h"
#include "programs/parameter_index.h"
#include "programs/plugin_identity.h"
#include "programs/synth_program.h"

namespace tbx::kits {
namespace {

// A program's values as a host reads them: gains as they are, whole numbers as numbers.
std::vector<float> valuesOf(const SynthProgram& program) {
    std::vector<float> values(kNumParams);
    for (int32_t i = 0; i < kNumParams; ++i) {
        const ParamGroup group = paramGroupOf(i);
        values[i] = group == kParamVolume || group == kParamPan
                        ? program.floatCell(i)
                        : static_cast<float>(program.intCell(i));
    }
    return values;
}

} // namespace

ParameterBank kitBank(const std::string& kitName, const std::vector<ImportedChannel>& channels,
                      const std::vector<ChannelEntries>& entries) {
    const SynthProgram init;
    SynthProgram kit;
    // The two lists are matched by position, and the loop ends with the shorter one. Cells of a
    // channel not named here keep the default program's values.
    for (std::size_t i = 0; i < channels.size() && i < entries.size(); ++i) {
        const ImportedChannel& c = channels[i];
        kit.setFloatCell(paramIndex(kParamVolume, c.channel), c.volume);
        kit.setFloatCell(paramIndex(kParamPan, c.channel), c.pan);
        kit.setIntCell(paramIndex(kParamMuteGroup, c.channel), c.muteGroup);
        kit.setIntCell(paramIndex(kParamOutput, c.channel), c.output);
        kit.setIntCell(paramIndex(kParamRootFwd, c.channel), c.rootNote);
        kit.setIntCell(paramIndex(kParamSampleId, c.channel), entries[i].sampleId);
        kit.setIntCell(paramIndex(kParamLabelId, c.channel), entries[i].labelId);
    }

    ParameterBank bank;
    bank.pluginId = kPluginUniqueId;
    bank.pluginVersion = kPluginVersion;
    bank.currentProgram = 0;
    // One byte is left for the terminator, and the cut falls between characters, so a UTF-8 name
    // is not split inside one.
    const std::string name = kitName.substr(0, wholeCharacters(kitName, kProgramNameSize - 1));
    bank.programs.push_back({name.empty() ? "Kit" : name, valuesOf(kit)});
    // Starts at 1 because the kit, pushed first, is program 0, the one currentProgram points to.
    for (int32_t p = 1; p < kNumPrograms; ++p)
        bank.programs.push_back({init.name, valuesOf(init)});
    return bank;
}

} // namespace tbx::kits
