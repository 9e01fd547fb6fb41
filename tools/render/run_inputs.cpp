/*
 * Lists the files that a bank and a kit make the run read, each with the words that messages use
 * for it, so that outputs can be compared with them.
 */
#include "tools/render/run_inputs.h"

namespace tbx::render {

std::vector<files::NamedFile> kitAndBankInputs(const std::optional<Kit>& kit,
                                               const std::string& bankFile,
                                               const BankSamples& bankSamples) {
    std::vector<files::NamedFile> inputs;
    if (!bankFile.empty()) inputs.push_back({"the bank", bankFile});
    if (kit) {
        inputs.push_back({"the kit file", kit->file});
        for (const KitChannel& channel : kit->channels)
            inputs.push_back(
                {"the sample of line " + std::to_string(channel.line) + " of " + kit->file,
                 channel.path.string()});
    }
    // Channels count from 0 in the bank and from 1 in messages, so channel 0 is told as "channel
    // 1".
    for (const BankSample& sample : bankSamples.samples)
        inputs.push_back(
            {"the bank's sample of channel " + std::to_string(sample.channel + 1), sample.path});
    return inputs;
}

} // namespace tbx::render
