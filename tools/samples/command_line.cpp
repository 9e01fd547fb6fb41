// The command line: a command word, its operands, and the --dry-run and --labels options
// where they belong, in any order after the word; "--" ends the options.
#include "tools/samples/commands.h"
#include "tools/samples/console_text.h"

#include <ostream>
#include <set>

namespace tbx::sampletool {
namespace {

constexpr const char* kUsage =
    "usage: tbx-samples list [--labels]          every sample and whether it loads, or the labels\n"
    "       tbx-samples missing                  the samples that do not load (exit status 1)\n"
    "       tbx-samples relocate OLD_FOLDER NEW_FOLDER [--dry-run]\n"
    "                                            repoint the paths of a moved folder\n"
    "       tbx-samples export FILE              the dictionary into a text file (- for stdout)\n"
    "       tbx-samples import FILE [--dry-run]  add a file's entries (- for stdin)\n";

// What a command accepts: the exact number of operands, and the options it allows, spelled with
// their dashes.
struct Command {
    const char* name;
    std::size_t operands;
    std::set<std::string> options;
};

// A row here needs a branch of its own at the end of runCommand too: import is what remains when
// no other word matched, so a row without a branch would run as import.
const Command kCommands[] = {
    {"list", 0, {"--labels"}}, {"missing", 0, {}},           {"relocate", 2, {"--dry-run"}},
    {"export", 1, {}},         {"import", 1, {"--dry-run"}},
};

int usage(std::ostream& err, const std::string& problem) {
    err << "tbx-samples: " << problem << '\n' << kUsage;
    return kExitFailed;
}

} // namespace

// Checks the whole line before any command starts, so a mistyped option or a wrong operand count
// never leaves a store half handled.
int runCommand(const std::vector<std::string>& arguments, Console& console) {
    if (arguments.empty()) return usage(console.err, "give a command");
    const std::string& word = arguments[0];
    if (word == "-h" || word == "--help" || word == "help") {
        console.out << kUsage;
        return kExitOk;
    }
    const Command* command = nullptr;
    for (const Command& known : kCommands) {
        if (word == known.name) command = &known;
    }
    if (command == nullptr) return usage(console.err, "\"" + word + "\" is no command");

    std::vector<std::string> operands;
    std::set<std::string> options;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Only the first "--" is swallowed; a second one is an operand. This lets "relocate --
        // -old -new" name folders that begin with a dash. A lone "-" is one character long and so
        // passes as an operand, which export and import need for the standard streams.
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            // Each command refuses options that belong to another: "export --dry-run x" stops here
            // instead of writing the file.
            if (command->options.count(argument) == 0)
                return usage(console.err, word + ": no option " + argument);
            options.insert(argument);
        } else {
            operands.push_back(argument);
        }
    }
    // The indexing of operands below relies on this check. "relocate /a" is answered with
    // "relocate: takes 2 operands, not 1".
    if (operands.size() != command->operands)
        return usage(console.err, word + ": takes " + std::to_string(command->operands) +
                                      (command->operands == 1 ? " operand" : " operands") +
                                      ", not " + std::to_string(operands.size()));

    // Can be true only for relocate and import, the two whose rows allow the option.
    const bool dryRun = options.count("--dry-run") != 0;
    if (word == "list") return listEntries(options.count("--labels") != 0, console);
    if (word == "missing") return listMissing(console);
    if (word == "relocate") return relocateSamples(operands[0], operands[1], dryRun, console);
    if (word == "export") return exportDictionary(operands[0], console);
    return importDictionary(operands[0], dryRun, console);
}

} // namespace tbx::sampletool
