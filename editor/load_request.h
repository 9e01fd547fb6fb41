// What the load button asks the file chooser for: sound files of every kind the instrument
// converts (or the WAV files its reader takes), kits, or any file; several at once.
#pragma once

#include "platform/dialogs/file_chooser.h"

#include <string>
#include <vector>

namespace tbx {

// soundExtensions: lower case, without the dot; none: WAV only, and of kits banks only
platform::FileRequest loadRequest(const std::vector<std::string>& soundExtensions);

} // namespace tbx
