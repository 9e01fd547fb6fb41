#include "tools/render/bank_samples.h"

#include "platform/vst/vst2_abi.h"
#include "programs/parameter_index.h"
#include "tools/files/input_error.h"
#include "tools/render/sample_check.h"

#include <cmath>

namespace tbx::render {
namespace {

// The sample id the plug-in takes from a parameter value: kept to its bounds (-1 for
// none, the largest float below 2^31), then cut to a whole number.
int32_t sampleIdOfValue(float value) {
    return static_cast<int32_t>(std::trunc(std::fmin(std::fmax(value, -1.0f), 2147483520.0f)));
}

} // namespace

bool isTamborixBank(const ParameterBank& bank) {
    return bank.pluginId == vstFourCC('T', 'b', 'R', 'x') && !bank.programs.empty() &&
           bank.programs[0].values.size() == static_cast<std::size_t>(kNumParams);
}

void checkBankSamples(const ParameterBank& bank, const std::string& bankFile) {
    if (!isTamborixBank(bank)) return;
    const BankProgram& program = bank.programs[static_cast<std::size_t>(bank.currentProgram)];
    for (int c = 0; c < kNumChannels; ++c) {
        const int32_t sampleId = sampleIdOfValue(
            program.values[static_cast<std::size_t>(paramIndex(kParamSampleId, c))]);
        if (sampleId == -1) continue;
        const std::string where = bankFile + ": channel " + std::to_string(c + 1) + ": ";
        std::string problem;
        const std::string path = registeredSamplePath(sampleId, &problem);
        if (path.empty()) throw files::InputError(where + problem);
        const SampleFileCheck check = checkSampleFile(path);
        if (!check.problem.empty()) throw files::InputError(where + path + ": " + check.problem);
    }
}

} // namespace tbx::render
