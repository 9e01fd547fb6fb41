// A folder of loose sample files as a kit: its sound files in name order, one a channel,
// named and given notes by their file names.
#pragma once

#include "kits/hydrogen_kit.h"
#include "kits/sound_check.h"

#include <string>

namespace tbx::kits {

// The folder's own sound files (not those of folders inside it, nor hidden ones), ordered by
// name as people read names: case aside, and "tom 2" before "tom 10". A file problem() finds
// fault with is left out and named, as are files past the channels. notKit when the folder
// holds no sound file at all.
KitReading readSampleFolder(const std::string& folder, const SampleProblem& problem = soundProblem);

// Whether a goes before b in that order.
bool namesInOrder(const std::string& a, const std::string& b);

} // namespace tbx::kits
