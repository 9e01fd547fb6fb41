// The samples a Tamborix bank makes the plug-in load, checked before it does: the
// channels of the bank's current program, through this machine's registry.
#pragma once

#include "tools/render/fxb_bank.h"

#include <cstdint>
#include <string>

namespace tbx::render {

// True for a bank saved from Tamborix: its id and 384 values a program.
bool isTamborixBank(const ParameterBank& bank);

// control. For a Tamborix bank, InputError "BANKFILE: channel N: problem" for the
// first channel of its current program (N from 1) whose sample id the registry
// does not know, or whose file the plug-in would not load.
void checkBankSamples(const ParameterBank& bank, const std::string& bankFile);

} // namespace tbx::render
