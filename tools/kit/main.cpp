// tbx-kit: drum kits and sound files of any format made into the kits the plug-in plays.
#include "tools/files/input_error.h"
#include "tools/kit/command_line.h"
#include "tools/kit/convert_command.h"
#include "tools/kit/import_command.h"
#include "tools/kit/interruption.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

constexpr int kBadInput = 2;
constexpr int kToolFailure = 1;
constexpr int kInterrupted = 130; // what a shell gives a program ended by Ctrl-C

// Both commands end here, so they share their exit codes. Absent options mean the parser refused
// the arguments, and its error is printed with the usage. The narrower handlers stand before
// std::exception so that bad input gives 2 and not 1.
template <typename Options>
int runCommand(const std::optional<Options>& options, const std::string& error,
               void (*run)(const Options&, std::FILE*)) {
    if (!options) {
        std::fprintf(stderr, "tbx-kit: %s\n%s", error.c_str(), tbx::kit::kUsage);
        return kBadInput;
    }
    try {
        run(*options, stdout);
    } catch (const tbx::kit::Interrupted&) {
        std::fputs("tbx-kit: interrupted; nothing was written\n", stderr);
        return kInterrupted;
    } catch (const tbx::files::InputError& bad) {
        std::fprintf(stderr, "tbx-kit: %s\n", bad.what());
        return kBadInput;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "tbx-kit: %s\n", failure.what());
        return kToolFailure;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const std::string command = arguments.empty() ? "" : arguments[0];
    // Without arguments the offset is 0, as begin() + 1 would pass the end. "import kit -o out"
    // leaves kit, -o and out in rest.
    const std::vector<std::string> rest(arguments.begin() + (arguments.empty() ? 0 : 1),
                                        arguments.end());
    // Installed before a command starts, so a signal during its work sets the flag.
    tbx::kit::stopOnSignals();
    std::string error;
    // error is passed by reference, so runCommand sees what the parser wrote whichever argument is
    // evaluated first.
    if (command == "import")
        return runCommand(tbx::kit::parseImport(rest, &error), error, tbx::kit::runImport);
    if (command == "convert")
        return runCommand(tbx::kit::parseConvert(rest, &error), error, tbx::kit::runConvert);
    if (command == "-h" || command == "--help") {
        std::fputs(tbx::kit::kUsage, stdout);
        return 0;
    }
    // A missing or unknown command is an error, so the usage goes to stderr; asked for with --help
    // it goes to stdout with exit code 0.
    std::fputs(tbx::kit::kUsage, stderr);
    return kBadInput;
}
