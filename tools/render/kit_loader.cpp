/*
 * Checks the sample files a kit names, and moves a kit into a plug-in instance. checkKitSamples
 * only looks at paths and files, changing neither the registry nor the plug-in, so it belongs
 * before loadKit, which does not repeat those checks. loadKit turns each path and label into a
 * registry id through storeChecked, then sends the ids as parameters beside the channel's
 * settings.
 */
#include "tools/render/kit_loader.h"

#include "programs/parameter_index.h"
#include "programs/plugin_identity.h"
#include "samples/sample_dictionary.h"
#include "tools/files/input_error.h"
#include "tools/render/registry_problem.h"
#include "tools/render/sample_check.h"

#include <algorithm>
#include <filesystem>

namespace tbx::render {
namespace {

// Counted in bytes, not characters: a path of 511 bytes passes and one of 512 is refused.
constexpr std::size_t kMaxRegistryText = 511;

void setWhole(host::PluginInstance& plugin, ParamGroup group, int channel, int32_t value) {
    // Whole-number groups travel as the plain number, not scaled to 0..1.
    plugin.setParameter(paramIndex(group, channel), static_cast<float>(value));
}

// Stored silently: the tool, not a message box, tells its user what went wrong.
int32_t storeChecked(const KitChannel& channel, const std::string& kitFile, bool path) {
    const std::string text = path ? channel.path.string() : channel.label;
    const EntryKind kind = path ? EntryKind::kSamplePath : EntryKind::kSampleLabel;
    const DictionaryId stored = addEntry(kind, text);
    // An id comes only with its text committed; read back all the same.
    if (stored.failure == DictionaryFailure::kNone && findEntry(kind, stored.id).text == text)
        return stored.id;
    throw files::InputError(kitLinePrefix(kitFile, channel.line) +
                            "the sample path registry did not keep " +
                            (path ? "the path " : "the label ") + text + ": the registry " +
                            registryProblem(stored.failure));
}

} // namespace

bool isTamborix(const AEffect* effect) {
    // The null test comes first, so the record is not read through a null pointer.
    return effect != nullptr && effect->uniqueID == kPluginUniqueId &&
           effect->numParams == kNumParams;
}

std::vector<std::string> checkKitSamples(const Kit& kit, int renderRate) {
    std::vector<std::string> warnings;
    std::vector<std::filesystem::path> warned;
    for (const KitChannel& channel : kit.channels) {
        const std::string where = kitLinePrefix(kit.file, channel.line) + channel.pathAsWritten;
        if (channel.path.string().size() > kMaxRegistryText)
            throw files::InputError(where +
                                    ": the path is longer than the registry keeps (511 bytes)");
        const SampleFileCheck check = checkSampleFile(channel.path);
        // The first file with a problem ends the check, and warnings gathered so far are lost with
        // the throw.
        if (!check.problem.empty()) throw files::InputError(where + ": " + check.problem);
        // Once a file, however many channels play it.
        std::error_code ec;
        // Two spellings of one file, such as a.wav and sub/../a.wav where sub is a plain folder,
        // come out as the same path, so the second adds no warning.
        const std::filesystem::path file = std::filesystem::weakly_canonical(channel.path, ec);
        if (std::find(warned.begin(), warned.end(), file) != warned.end()) continue;
        const std::string warning = rateWarning(where, check.sampleRate, renderRate);
        if (warning.empty()) continue;
        warned.push_back(file);
        warnings.push_back(warning);
    }
    return warnings;
}

void loadKit(host::PluginInstance& plugin, const Kit& kit) {
    for (const KitChannel& channel : kit.channels) {
        const int c = channel.channel;
        // Both ids are obtained before this channel's parameters change. If either throws, this
        // channel is left alone, but earlier channels keep their new values and no program change
        // is sent.
        const int32_t sampleId = storeChecked(channel, kit.file, true);
        const int32_t labelId = storeChecked(channel, kit.file, false);
        plugin.setParameter(paramIndex(kParamVolume, c), channel.volume);
        plugin.setParameter(paramIndex(kParamPan, c), channel.pan);
        setWhole(plugin, kParamMuteGroup, c, channel.muteGroup);
        setWhole(plugin, kParamOutput, c, channel.output);
        setWhole(plugin, kParamRootFwd, c, channel.rootFwd);
        setWhole(plugin, kParamRootRvs, c, channel.rootRvs);
        setWhole(plugin, kParamSampleId, c, sampleId);
        setWhole(plugin, kParamLabelId, c, labelId);
    }
    // Selects the program that is already current, after the loop so that every channel's ids are
    // in place.
    plugin.dispatch(effSetProgram, 0, plugin.dispatch(effGetProgram));
}

} // namespace tbx::render
