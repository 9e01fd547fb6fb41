// The parameter values of a Tamborix bank held to the ranges a kit file allows: the
// plug-in would clamp or cut a value outside them without a word.
#pragma once

#include "programs/fxb_bank.h"

namespace tbx::render {

// For a Tamborix bank, InputError with the problem alone, "program P, channel C: volume
// 20 is not a gain from 0 to 16 (+24 dB)", for the first value outside its range (P and C
// from 1). Other plug-ins' banks pass, their ranges unknown here.
void checkBankValues(const ParameterBank& bank);

} // namespace tbx::render
