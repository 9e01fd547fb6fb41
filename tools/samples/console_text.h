// What the commands share in telling their user: the tool's prefix and the aligned lines
// of a sample listing.
#pragma once

#include "tools/samples/dictionary.h"
#include "tools/samples/sample_status.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace tbx::sampletool {

// "tbx-samples: message" on the error stream; answers kExitFailed for a command to return.
int fail(std::ostream& err, const std::string& message);

// The width of the widest id, for ids aligned on the right.
int idWidth(const std::vector<int32_t>& ids);

// "  12  refused  /kits/hat.wav: File seems corrupt"; the text escaped to one line, and
// after it what follows (a moved path, say).
void printSampleLine(std::ostream& out, int width, int32_t id, const SampleStatus& status,
                     const std::string& text, const std::string& after = {});

// A word for the values under the key that no program can reach; the commands leave them.
void noteOtherValues(std::ostream& err, const Dictionary& dictionary);

} // namespace tbx::sampletool
