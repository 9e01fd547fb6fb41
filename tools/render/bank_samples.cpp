#include "tools/render/bank_samples.h"

#include "platform/vst/vst2_abi.h"
#include "programs/entry_id.h"
#include "programs/parameter_index.h"
#include "programs/plugin_identity.h"
#include "tools/files/input_error.h"
#include "tools/render/sample_check.h"

#include <algorithm>
#include <cmath>

namespace tbx::render {
namespace {

// The sample id the plug-in takes from a parameter value: kept to its bounds (-1 for
// none, the largest float below 2^31), then cut to a whole number.
int32_t sampleIdOfValue(float value) {
    // fmax returns the other operand for a NaN, so NaN becomes -1, none. The upper bound keeps the
    // cast within int32_t: 5e9 becomes 2147483520, and 2.9 becomes 2.
    return static_cast<int32_t>(std::trunc(std::fmin(std::fmax(value, -1.0f), 2147483520.0f)));
}

// Samples moved as a folder are put right in the registry by the samples tool.
constexpr const char* kRelocateHint =
    "if the samples moved, point the registry to their new folder with "
    "tbx-samples relocate OLD_FOLDER NEW_FOLDER";

} // namespace

bool isTamborixBank(const ParameterBank& bank) {
    return bank.pluginId == kPluginUniqueId && !bank.programs.empty() &&
           bank.programs[0].values.size() == static_cast<std::size_t>(kNumParams);
}

BankSamples checkBankSamples(const ParameterBank& bank, const std::string& bankFile,
                             int renderRate) {
    BankSamples found;
    if (!isTamborixBank(bank)) return found;
    const BankProgram& program = bank.programs[static_cast<std::size_t>(bank.currentProgram)];
    std::vector<std::string> gone;
    for (int c = 0; c < kNumChannels; ++c) {
        // An id of 0 names no sample, as -1 does: the plug-in leaves the channel empty.
        const int32_t sampleId = entryOf(sampleIdOfValue(
            program.values[static_cast<std::size_t>(paramIndex(kParamSampleId, c))]));
        if (sampleId == -1) continue;
        const std::string channel = bankFile + ": channel " + std::to_string(c + 1);
        std::string problem;
        const std::string path = registeredSamplePath(sampleId, &problem);
        if (path.empty()) throw files::InputError(channel + ": " + problem);
        const std::string where = channel + ", sample id " + std::to_string(sampleId) + ": ";
        const SampleFileCheck check = checkSampleFile(path);
        if (check.missing) {
            gone.push_back(where + path + ": " + check.problem);
            continue;
        }
        if (!check.problem.empty()) throw files::InputError(where + path + ": " + check.problem);
        const bool known = std::any_of(found.samples.begin(), found.samples.end(),
                                       [&](const BankSample& s) { return s.path == path; });
        const std::string warning = rateWarning(where + path, check.sampleRate, renderRate);
        if (!known && !warning.empty()) found.warnings.push_back(warning);
        found.samples.push_back({c, sampleId, path});
    }
    if (gone.size() == 1) throw files::InputError(gone[0] + "; " + kRelocateHint);
    if (!gone.empty()) {
        std::string message;
        for (const std::string& line : gone)
            message += line + "\n";
        throw files::InputError(message + bankFile + ": " + std::to_string(gone.size()) +
                                " sample files are gone; " + kRelocateHint);
    }
    return found;
}

} // namespace tbx::render
