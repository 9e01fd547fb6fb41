/*
 * Runs one render from parsed options to summary text. Song, kit and bank are read and checked
 * first, then the outputs are compared with the inputs, and only after that is the plug-in loaded
 * and its abilities checked. The started plug-in takes the bank, then the kit, and its state may
 * be encoded for saving before the song is played through OutputStage into WavOutput. Problems
 * found here leave as InputError exceptions. Both output files stay uncommitted until the render
 * has ended without an interruption, so the commits come last.
 */
#include "tools/render/render_job.h"

#include "tools/files/file_bytes.h"
#include "tools/files/file_kind.h"
#include "tools/files/input_error.h"
#include "tools/files/same_file.h"
#include "tools/render/bank_samples.h"
#include "tools/render/bank_values.h"
#include "tools/render/kit_loader.h"
#include "tools/render/midi_file.h"
#include "tools/render/output_stage.h"
#include "tools/render/plugin_bank.h"
#include "tools/render/progress_bar.h"
#include "tools/render/registry_problem.h"
#include "tools/render/render_loop.h"
#include "tools/render/render_plan.h"
#include "tools/render/render_summary.h"
#include "tools/render/run_inputs.h"
#include "tools/render/voice_count.h"
#include "tools/vsthost/plugin_host.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>

namespace tbx::render {
namespace {

// The order has to follow that of OutputStage's pair levels, which the summary receives beside
// these names.
std::vector<std::string> pairNames(const AEffect* effect) {
    if (isTamborix(effect)) return {"master", "sub 1", "sub 2", "sub 3"};
    std::vector<std::string> names;
    // Outputs are numbered from 1 and taken two at a time; an odd last one stands alone, so 3
    // outputs give "1/2" and "3".
    for (int o = 0; o < effect->numOutputs; o += 2)
        names.push_back(std::to_string(o + 1) +
                        (o + 1 < effect->numOutputs ? "/" + std::to_string(o + 2) : ""));
    return names;
}

std::shared_ptr<host::PluginLibrary> openPlugin(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // stat follows links, so ENOENT also comes from a link whose target is gone. The hint to
        // build the plug-in is kept for a name with nothing there at all.
        if (errno == ENOENT && !std::filesystem::is_symlink(path))
            throw files::fileError(path,
                                   "no such plug-in file (build it with make, or give --plugin)");
        throw files::fileError(path, files::unreachableProblem(path, errno));
    }
    // Loading waits on a pipe for ever; a folder or a device is no library either.
    const std::string notRegular = files::notRegularProblem(info);
    if (!notRegular.empty()) throw files::fileError(path, notRegular);
    std::string error;
    auto library = host::PluginLibrary::open(path, &error);
    if (!library) throw files::fileError(path, "cannot be loaded as a VST 2 plug-in: " + error);
    return library;
}

// Warnings and notices go to standard error at once, before a long render starts.
void tell(const std::string& line) { std::fprintf(stderr, "tbx-render: %s\n", line.c_str()); }

// A null pointer means that the caller offers no way to interrupt. Relaxed order is enough because
// the flag stands alone: no other data is read on the strength of it.
bool stopped(const std::atomic<bool>* interrupted) {
    return interrupted != nullptr && interrupted->load(std::memory_order_relaxed);
}

// Every file the run reads, for the check that no output is one of them.
std::vector<files::NamedFile> inputsOf(const Options& options, const std::string& pluginPath,
                                       const std::optional<Kit>& kit,
                                       const BankSamples& bankSamples) {
    std::vector<files::NamedFile> inputs;
    if (!options.midi.empty()) inputs.push_back({"the MIDI file", options.midi});
    const std::vector<files::NamedFile> kitAndBank =
        kitAndBankInputs(kit, options.bankIn, bankSamples);
    inputs.insert(inputs.end(), kitAndBank.begin(), kitAndBank.end());
    inputs.push_back({"the plug-in", pluginPath});
    return inputs;
}

} // namespace

std::string defaultPluginPath() {
    std::error_code ec;
    // The link leads to the running executable, so the plug-in is looked for beside the tool
    // whatever the working directory is. If the link cannot be read, the bare file name is left,
    // which is relative to the working directory.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("tamborix.so") : (self.parent_path() / "tamborix.so").string();
}

std::string runRenderJob(const Options& options, const std::atomic<bool>* interrupted) {
    const std::string pluginPath = options.plugin.empty() ? defaultPluginPath() : options.plugin;

    // Every input is read and checked before the plug-in does any work.
    std::optional<MidiSong> song;
    if (!options.midi.empty()) {
        song = readMidiFile(options.midi);
        // Done before anything uses the messages, so that the plan, the file's frame limit and the
        // render all work from the same selection.
        keepChannels(*song, options.midiChannels);
    }
    std::optional<Kit> kit;
    std::vector<std::string> warnings;
    if (!options.kit.empty()) {
        kit = readKitFile(options.kit);
        warnings = checkKitSamples(*kit, options.sampleRate);
    }
    std::optional<ParameterBank> bankIn;
    BankSamples bankSamples;
    if (!options.bankIn.empty()) {
        bankIn = readBankFile(options.bankIn);
        try {
            checkBankValues(*bankIn);
        } catch (const files::InputError& error) {
            // The value check knows nothing of the file, so its message is thrown again with the
            // bank's path.
            throw files::fileError(options.bankIn, error.what());
        }
        bankSamples = checkBankSamples(*bankIn, options.bankIn, options.sampleRate);
        warnings.insert(warnings.end(), bankSamples.warnings.begin(), bankSamples.warnings.end());
    }
    // No output may be other than a file, nor replace what the run reads or the other output.
    std::vector<files::NamedFile> outputs;
    if (!options.output.empty()) outputs.push_back({"-o", options.output});
    if (!options.bankOut.empty()) outputs.push_back({"--save-bank", options.bankOut});
    // This has to come before WavOutput and PendingFile are created below, while every input is
    // still untouched. The plug-in counts as an input too, by its default path when none was
    // given.
    files::checkOutputs(outputs, inputsOf(options, pluginPath, kit, bankSamples));
    if (kit) requireRegistry(options.kit);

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
    // Only the loaded plug-in can tell which one it is, so this check waits until here although
    // the kit was read long before.
    if (kit && !isTamborix(effect))
        throw files::fileError(options.kit, "a kit fills Tamborix's channels, and " + pluginPath +
                                                " is another plug-in");

    RenderSettings settings;
    settings.sampleRate = options.sampleRate;
    settings.blockSize = options.blockSize;
    settings.lengthSeconds = options.lengthSeconds;
    settings.songEndSeconds = song ? song->endSeconds : 0.0;
    settings.interrupted = interrupted;
    const int fileChannels = OutputStage::fileChannels(effect->numOutputs, options.mix);
    // Known before anything is written: a render that cannot fit is refused, a long one told.
    std::unique_ptr<WavOutput> output;
    if (song) {
        const RenderPlan plan = planRender(song->messages, settings, fileChannels, options.format);
        // When the file system does not report its free space, the check is skipped and the render
        // goes ahead.
        const std::optional<uint64_t> room = freeSpaceFor(files::outputTarget(options.output));
        if (room) checkRoom(plan, options.output, options.sampleRate, *room);
        for (const std::string& warning : warnings)
            tell("warning: " + warning);
        const std::string notice = planNotice(plan, options.output, options.sampleRate);
        if (!notice.empty()) tell("note: " + notice);
        // The output is created first, so an unwritable name stops the run early.
        output =
            std::make_unique<WavOutput>(options.output, fileChannels, options.sampleRate,
                                        options.format, mostFramesOf(song->messages, settings));
    } else {
        for (const std::string& warning : warnings)
            tell("warning: " + warning);
    }

    plugin.start();
    if (bankIn) {
        try {
            // The bank goes in before the kit. putBank writes every parameter of the programs it
            // holds and changes the current program, so run after loadKit it could overwrite what
            // the kit had set.
            putBank(plugin, *bankIn);
        } catch (const files::InputError& error) {
            throw files::fileError(options.bankIn, error.what());
        }
    }
    if (kit) loadKit(plugin, *kit);
    // Written now, named only once the whole run has succeeded.
    std::unique_ptr<files::PendingFile> bankOut;
    // Taken after the bank and the kit are in and before a note is played, so the file holds the
    // state the render starts from.
    if (!options.bankOut.empty())
        bankOut =
            std::make_unique<files::PendingFile>(options.bankOut, encodeBank(takeBank(plugin)));
    const std::string savedBank = bankOut ? "saved bank " + options.bankOut + "\n" : "";
    if (!song) {
        // Without a song there is no render loop to watch the flag, so this is the one place where
        // an interruption stops the bank from being committed.
        if (stopped(interrupted)) throw files::InputError("interrupted; nothing was written");
        if (bankOut) bankOut->commit();
        return savedBank;
    }

    std::optional<VoiceCount> voices;
    // The channels are read from the plug-in's current program, so this must follow the bank and
    // the kit. For another plug-in voices stays empty, and so does the watcher handed to
    // renderSong.
    if (isTamborix(effect)) voices.emplace(channelsOfCurrentProgram(plugin));
    BlockWatcher watcher;
    if (voices)
        watcher = [&](std::span<const VstMidiEvent> events, int32_t frames) {
            voices->block(events, frames);
        };

    OutputStage stage(*output, effect->numOutputs, options.mix);
    ProgressBar bar;
    RenderResult result;
    try {
        result = renderSong(
            plugin, song->messages, settings, stage, watcher,
            [&](int64_t done, int64_t expected) { bar.show(done, expected, options.sampleRate); });
    } catch (const std::bad_alloc&) {
        throw files::fileError(options.output, "there is not enough memory to render it");
    }
    bar.clear();
    // Value 0 suspends the plug-in, now that no more blocks will be asked of it.
    plugin.dispatch(effMainsChanged, 0, 0);
    // The flag is read once more because an interruption may arrive after the loop's last look at
    // it. Throwing here comes before either commit, so neither file gets its name.
    if (result.interrupted || stopped(interrupted))
        throw files::InputError("interrupted; " + options.output +
                                (bankOut ? " and " + options.bankOut : std::string()) +
                                " not written");
    // The WAV file goes first: if its commit throws, the bank is not committed either.
    output->commit();
    if (bankOut) bankOut->commit();

    RenderFacts facts;
    facts.file = options.output;
    facts.frames = stage.frames();
    facts.sampleRate = options.sampleRate;
    // The same function gave WavOutput its channel count: with mix, 8 plug-in outputs make 2 file
    // channels, without it 8.
    facts.fileChannels = OutputStage::fileChannels(effect->numOutputs, options.mix);
    facts.pcm16 = options.format == SampleFormat::Pcm16;
    facts.pairNames = pairNames(effect);
    facts.pairs = stage.pairLevels();
    facts.pluginOutputs = effect->numOutputs;
    facts.filePeak = stage.filePeak();
    facts.clippedValues = output->clippedValues();
    // Left empty when no voices were counted, which keeps "not known" apart from a count of 0.
    if (voices) facts.mostVoices = voices->mostAtOnce();
    facts.tailWasCut = result.tailWasCut;
    std::string summary = summaryText(facts);
    // A song without note-ons is no error: the file is written all the same, and this line tells
    // the user why it may be silent.
    if (song->noteOns == 0)
        summary += "  note: " + options.midi + " holds no note-on" +
                   (options.midiChannels != 0 ? " on the MIDI channels given" : "") + "\n";
    return summary + savedBank;
}

} // namespace tbx::render
