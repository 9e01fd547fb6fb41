// tbx-kit convert: loose sound files made into a new folder of WAV files the plug-in plays.
#pragma once

#include "tools/kit/command_line.h"

#include <cstdio>

namespace tbx::kit {

// Prints a line a file on out and what was left out at the end; InputError (nothing
// written, any folder under the name as it was) when an input is no sound libsndfile
// reads, a conversion fails, or the folder is refused.
void runConvert(const ConvertOptions& options, std::FILE* out);

} // namespace tbx::kit
