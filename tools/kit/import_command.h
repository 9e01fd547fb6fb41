// tbx-kit import: a Hydrogen kit or a folder of samples made into a new folder the plug-in
// plays: its WAV files, a kit file for the render tools and a bank for hosts.
#pragma once

#include "tools/kit/command_line.h"

#include <cstdio>

namespace tbx::kit {

// Prints a line a channel on out and what was left out at the end. InputError (nothing
// written, any folder under the name as it was) when the kit cannot be read, none of its
// sounds plays, the folder is refused or the registry does not keep the kit's entries;
// Interrupted when stopRequested() was set.
void runImport(const ImportOptions& options, std::FILE* out);

} // namespace tbx::kit
