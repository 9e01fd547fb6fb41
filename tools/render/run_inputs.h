// The files a kit or a bank brings into a run, named as the messages about outputs name
// them, for the check that no output replaces one (tools/files/same_file.h).
#pragma once

#include "tools/files/same_file.h"
#include "tools/render/bank_samples.h"
#include "tools/render/kit_file.h"

#include <optional>
#include <string>
#include <vector>

namespace tbx::render {

// The bank (bankFile, when given), the kit file, each kit line's sample, then each sample
// the bank's current program plays.
std::vector<files::NamedFile> kitAndBankInputs(const std::optional<Kit>& kit,
                                               const std::string& bankFile,
                                               const BankSamples& bankSamples);

} // namespace tbx::render
