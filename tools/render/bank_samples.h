// The samples a Tamborix bank makes the plug-in load, checked before it does: the
// channels of the bank's current program, through this machine's registry.
#pragma once

#include "programs/fxb_bank.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tbx::render {

// True for a bank saved from Tamborix: its id and 384 values a program.
bool isTamborixBank(const ParameterBank& bank);

struct BankSample {
    int channel = 0; // 0..47
    int32_t sampleId = -1;
    std::string path; // as the registry keeps it
};

struct BankSamples {
    std::vector<BankSample> samples;   // the channels that play a file, in channel order
    std::vector<std::string> warnings; // a file of another rate than the render's
};

// control. For a Tamborix bank, InputError "BANKFILE: channel N, sample id I: problem"
// (N from 1) for the first channel of its current program whose sample id the registry
// does not know, or whose file the plug-in would not load; files that are gone are all
// named, a line each, with the way to point the registry to where they went.
BankSamples checkBankSamples(const ParameterBank& bank, const std::string& bankFile,
                             int renderRate);

} // namespace tbx::render
