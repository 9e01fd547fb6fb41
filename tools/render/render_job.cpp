#include "tools/render/render_job.h"

#include "tools/files/input_error.h"
#include "tools/render/bank_samples.h"
#include "tools/render/kit_loader.h"
#include "tools/render/midi_file.h"
#include "tools/render/output_stage.h"
#include "tools/render/plugin_bank.h"
#include "tools/render/progress_bar.h"
#include "tools/render/render_loop.h"
#include "tools/render/render_summary.h"
#include "tools/render/voice_count.h"
#include "tools/vsthost/plugin_host.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace tbx::render {
namespace {

std::vector<std::string> pairNames(const AEffect* effect) {
    if (isTamborix(effect)) return {"master", "sub 1", "sub 2", "sub 3"};
    std::vector<std::string> names;
    for (int o = 0; o < effect->numOutputs; o += 2)
        names.push_back(std::to_string(o + 1) +
                        (o + 1 < effect->numOutputs ? "/" + std::to_string(o + 2) : ""));
    return names;
}

std::shared_ptr<host::PluginLibrary> openPlugin(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        throw files::fileError(path, "no such plug-in file (build it with make, or give --plugin)");
    std::string error;
    auto library = host::PluginLibrary::open(path, &error);
    if (!library) throw files::fileError(path, "cannot be loaded as a VST 2 plug-in: " + error);
    return library;
}

} // namespace

std::string defaultPluginPath() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("tamborix.so") : (self.parent_path() / "tamborix.so").string();
}

std::string runRenderJob(const Options& options, const std::atomic<bool>* interrupted) {
    const std::string pluginPath = options.plugin.empty() ? defaultPluginPath() : options.plugin;

    // Every input is read and checked before the plug-in does any work.
    std::optional<MidiSong> song;
    if (!options.midi.empty()) song = readMidiFile(options.midi);
    std::optional<Kit> kit;
    if (!options.kit.empty()) {
        kit = readKitFile(options.kit);
        checkKitSamples(*kit);
    }
    std::optional<ParameterBank> bankIn;
    if (!options.bankIn.empty()) {
        bankIn = readBankFile(options.bankIn);
        checkBankSamples(*bankIn, options.bankIn);
    }

    auto library = openPlugin(pluginPath);
    host::HostOptions hostOptions;
    hostOptions.sampleRate = static_cast<float>(options.sampleRate);
    hostOptions.blockSize = options.blockSize;
    host::PluginInstance plugin(library, hostOptions);
    AEffect* effect = plugin.effect();
    if (effect == nullptr) throw files::fileError(pluginPath, "the plug-in refused to start");
    if (effect->processReplacing == nullptr || !(effect->flags & effFlagsCanReplacing))
        throw files::fileError(pluginPath, "the plug-in cannot render with processReplacing");
    if (effect->numOutputs < 1) throw files::fileError(pluginPath, "the plug-in has no outputs");
    if (kit && !isTamborix(effect))
        throw files::fileError(options.kit, "a kit fills Tamborix's channels, and " + pluginPath +
                                                " is another plug-in");

    RenderSettings settings;
    settings.sampleRate = options.sampleRate;
    settings.blockSize = options.blockSize;
    settings.lengthSeconds = options.lengthSeconds;
    settings.interrupted = interrupted;
    // The output is created first, so an unwritable name stops the run early.
    std::unique_ptr<WavOutput> output;
    if (song)
        output = std::make_unique<WavOutput>(
            options.output, OutputStage::fileChannels(effect->numOutputs, options.mix),
            options.sampleRate, options.format, mostFramesOf(song->messages, settings));

    plugin.start();
    if (bankIn) {
        try {
            putBank(plugin, *bankIn);
        } catch (const files::InputError& error) {
            throw files::fileError(options.bankIn, error.what());
        }
    }
    if (kit) loadKit(plugin, *kit);
    if (!options.bankOut.empty()) writeBankFile(options.bankOut, takeBank(plugin));
    if (!song) return {};

    std::optional<VoiceCount> voices;
    if (isTamborix(effect)) voices.emplace(channelsOfCurrentProgram(plugin));
    BlockWatcher watcher;
    if (voices)
        watcher = [&](std::span<const VstMidiEvent> events, int32_t frames) {
            voices->block(events, frames);
        };

    OutputStage stage(*output, effect->numOutputs, options.mix);
    ProgressBar bar;
    RenderResult result = renderSong(
        plugin, song->messages, settings, stage, watcher,
        [&](int64_t done, int64_t expected) { bar.show(done, expected, options.sampleRate); });
    bar.clear();
    plugin.dispatch(effMainsChanged, 0, 0);
    if (result.interrupted)
        throw files::InputError("interrupted; " + options.output + " was not written");
    output->commit();

    RenderFacts facts;
    facts.file = options.output;
    facts.frames = stage.frames();
    facts.sampleRate = options.sampleRate;
    facts.fileChannels = OutputStage::fileChannels(effect->numOutputs, options.mix);
    facts.pcm16 = options.format == SampleFormat::Pcm16;
    facts.pairNames = pairNames(effect);
    facts.pairs = stage.pairLevels();
    facts.pluginOutputs = effect->numOutputs;
    facts.filePeak = stage.filePeak();
    facts.clippedValues = output->clippedValues();
    if (voices) facts.mostVoices = voices->mostAtOnce();
    facts.tailWasCut = result.tailWasCut;
    std::string summary = summaryText(facts);
    if (song->noteOns == 0) summary += "  note: " + options.midi + " holds no note-on\n";
    return summary;
}

} // namespace tbx::render
