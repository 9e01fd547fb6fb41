// The commands of tbx-samples, each a function of the process's streams that answers the exit
// status, so that a test can run one beside a plug-in instance in the same process. Every
// command reads or changes the dictionary inside one open key (store_access.h) and checks
// sample files only once the key is closed: the plug-in waits for a store at most
// kLongestStoreWait, and reading files under the lock would keep it waiting.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace tbx::sampletool {

constexpr int kExitOk = 0;
constexpr int kExitMissing = 1; // missing: some samples do not load
constexpr int kExitFailed = 2;  // bad usage, a store that cannot be used, a refused change

struct Console {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
};

// control: the arguments after the program's name
int runCommand(const std::vector<std::string>& arguments, Console& console);

// control: every sample id with its path and whether the plug-in loads it, or every label
int listEntries(bool labels, Console& console);
// control: the samples the plug-in does not load; kExitMissing when there are any
int listMissing(Console& console);
// control: every sample path under oldFolder moved under newFolder, ids kept
int relocateSamples(std::string_view oldFolder, std::string_view newFolder, bool dryRun,
                    Console& console);
// control: the dictionary into a file ("-": the standard output)
int exportDictionary(const std::string& file, Console& console);
// control: a file's entries ("-": the standard input) added to the dictionary
int importDictionary(const std::string& file, bool dryRun, Console& console);

} // namespace tbx::sampletool
