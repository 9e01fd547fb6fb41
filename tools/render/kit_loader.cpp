#include "tools/render/kit_loader.h"

#include "programs/parameter_index.h"
#include "samples/sample_registry.h"
#include "tools/render/input_error.h"

#include <sndfile.h>

#include <filesystem>

namespace tbx::render {
namespace {

constexpr std::size_t kMaxRegistryText = 511;

void setWhole(host::PluginInstance& plugin, ParamGroup group, int channel, int32_t value) {
    // Whole-number groups travel as the plain number, not scaled to 0..1.
    plugin.setParameter(paramIndex(group, channel), static_cast<float>(value));
}

int32_t storeChecked(const KitChannel& channel, const std::string& kitFile, bool path) {
    const std::string text = path ? channel.path.string() : channel.label;
    const int32_t id = path ? storeSamplePath(text) : storeSampleLabel(text);
    // The registry shows its own message when it cannot store; make sure of it here.
    const std::string kept = path ? lookupSamplePath(id) : lookupSampleLabel(id);
    if (kept != text)
        throw InputError(kitLinePrefix(kitFile, channel.line) +
                         "the sample path registry did not keep " +
                         (path ? "the path " : "the label ") + text);
    return id;
}

} // namespace

bool isTamborix(const AEffect* effect) {
    return effect != nullptr && effect->uniqueID == vstFourCC('T', 'b', 'R', 'x') &&
           effect->numParams == kNumParams;
}

void checkKitSamples(const Kit& kit) {
    for (const KitChannel& channel : kit.channels) {
        const std::string where = kitLinePrefix(kit.file, channel.line) + channel.pathAsWritten;
        const std::string path = channel.path.string();
        if (path.size() > kMaxRegistryText)
            throw InputError(where + ": the path is longer than the registry keeps (511 bytes)");
        std::error_code ec;
        if (!std::filesystem::exists(channel.path, ec)) throw InputError(where + ": no such file");
        SF_INFO info{};
        SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
        if (file == nullptr)
            throw InputError(where + ": not a sound file the tool can read (" +
                             sf_strerror(nullptr) + ")");
        sf_close(file);
        const int container = info.format & SF_FORMAT_TYPEMASK;
        const int encoding = info.format & SF_FORMAT_SUBMASK;
        if (container != SF_FORMAT_WAV) throw InputError(where + ": not a plain WAV file");
        if (encoding != SF_FORMAT_PCM_U8 && encoding != SF_FORMAT_PCM_16)
            throw InputError(where + ": the plug-in plays 8- and 16-bit PCM only");
        if (info.channels != 1 && info.channels != 2)
            throw InputError(where + ": the plug-in plays mono and stereo files only, this has " +
                             std::to_string(info.channels) + " channels");
        if (info.frames == 0) throw InputError(where + ": holds no sound");
    }
}

void loadKit(host::PluginInstance& plugin, const Kit& kit) {
    for (const KitChannel& channel : kit.channels) {
        const int c = channel.channel;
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
    plugin.dispatch(effSetProgram, 0, plugin.dispatch(effGetProgram));
}

} // namespace tbx::render
