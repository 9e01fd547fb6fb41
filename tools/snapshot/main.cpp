// tbx-snapshot: a picture of the Tamborix editor on a kit or a bank, drawn offscreen.
#include "shell/plugin_main.h"
#include "tools/files/file_bytes.h"
#include "tools/files/input_error.h"
#include "tools/files/plugin_messages.h"
#include "tools/files/png_file.h"
#include "tools/files/same_file.h"
#include "tools/render/bank_samples.h"
#include "tools/render/bank_values.h"
#include "tools/render/kit_loader.h"
#include "tools/render/plugin_bank.h"
#include "tools/render/registry_problem.h"
#include "tools/render/run_inputs.h"
#include "tools/snapshot/chosen_files.h"
#include "tools/snapshot/editor_snapshot.h"
#include "tools/snapshot/snapshot_options.h"

#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

// The exit status for input the user can change, and for running out of memory; other exceptions
// end with kToolFault.
constexpr int kBadInput = 2;
constexpr int kToolFault = 1;

// Works in three stages: check the inputs and the output's name, bring the plug-in to the wanted
// state, then draw and write. The checks come before the plug-in is made, and the file is written
// last, so an error on the way leaves no new picture.
void takeSnapshot(const tbx::snapshot::Options& options) {
    using namespace tbx;
    std::optional<render::Kit> kit;
    std::optional<ParameterBank> bank;
    render::BankSamples bankSamples;
    if (!options.kit.empty()) {
        kit = render::readKitFile(options.kit);
        render::checkKitSamples(*kit, 44100);
    }
    if (!options.bank.empty()) {
        bank = render::readBankFile(options.bank);
        // The check is handed only the bank's values, so its error is thrown again with the file's
        // name in front. putBank is treated the same way below.
        try {
            render::checkBankValues(*bank);
        } catch (const files::InputError& error) {
            throw files::fileError(options.bank, error.what());
        }
        bankSamples = render::checkBankSamples(*bank, options.bank, 44100);
    }
    const std::vector<std::string> chosen = snapshot::checkChosenFiles(options.chosen);
    // The picture may neither replace what it shows nor go anywhere but into a file.
    const files::NamedFile output{"-o", options.output};
    // Gathers every file the picture is made from, including the samples a bank refers to, so that
    // checkOutputs can compare the output with all of them.
    std::vector<files::NamedFile> inputs = render::kitAndBankInputs(kit, options.bank, bankSamples);
    for (const std::string& path : chosen)
        inputs.push_back({"the chosen file", path});
    files::checkOutputs({&output, 1}, inputs);
    // Asked for a kit or for chosen files; a run with only a bank goes on without it.
    if (kit) render::requireRegistry(options.kit);
    if (!chosen.empty()) render::requireRegistry(options.chosen.front());

    // The plug-in is this program's own, so its editor can be reached and opened offscreen.
    host::PluginInstance plugin(host::PluginLibrary::builtIn(pluginMain, "built-in Tamborix"));
    if (plugin.effect() == nullptr) throw files::InputError("the plug-in refused to start");
    plugin.start();
    // At most one of bank and kit is set, since parseCommandLine refuses both together. With
    // neither, the editor shows the plug-in as it started, plus any chosen files, which snapEditor
    // loads later.
    if (bank) {
        try {
            render::putBank(plugin, *bank);
        } catch (const files::InputError& error) {
            throw files::fileError(options.bank, error.what());
        }
    }
    if (kit) render::loadKit(plugin, *kit);

    const snapshot::Picture picture =
        snapshot::snapEditor(plugin, options.channel, options.popup, chosen);
    std::vector<uint8_t> png;
    std::string error;
    // The PNG is encoded whole in memory, so a failure here leaves an existing output file as it
    // was.
    if (!files::encodeRgbPng(picture.width, picture.height, picture.rgb.data(), &png, &error))
        throw files::fileError(options.output, error);
    // Written beside its name and renamed over it, as tbx-render writes.
    files::writeFileAtomically(options.output, png);
}

} // namespace

int main(int argc, char** argv) {
    using namespace tbx;
    try {
        // With argc 3 this spans two arguments. With argc 0 the length is held at 0, because -1
        // cast to size_t would be a huge count.
        const snapshot::Options options = snapshot::parseCommandLine(
            {argv + 1, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0)});
        if (options.help) {
            std::fputs(snapshot::usageText(), stdout);
            return 0;
        }
        files::sendPluginMessagesToStandardError();
        takeSnapshot(options);
        std::printf("wrote %s\n", options.output.c_str());
        return 0;
    } catch (const files::InputError& error) {
        std::fprintf(stderr, "tbx-snapshot: %s\n", error.what());
        return kBadInput;
    } catch (const std::bad_alloc&) {
        // This handler must stand before the one for std::exception, which bad_alloc derives from;
        // otherwise the status would be kToolFault.
        std::fprintf(stderr, "tbx-snapshot: out of memory\n");
        return kBadInput;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tbx-snapshot: %s\n", error.what());
        return kToolFault;
    }
}
