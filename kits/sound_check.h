// Whether a kit's sample file is worth a channel: there, read as sound by libsndfile, and
// not silence.
#pragma once

#include <functional>
#include <string>

namespace tbx::kits {

// What makes a file no use, in words that follow its name ("is missing", "holds only
// silence", "cannot be read: ..."); empty when it will play. Reads no further than the
// first value that is not zero, so a sound costs a block and only silence is read whole.
std::string soundProblem(const std::string& path);

// How kit readers ask, so that tests and callers can choose.
using SampleProblem = std::function<std::string(const std::string& path)>;

} // namespace tbx::kits
