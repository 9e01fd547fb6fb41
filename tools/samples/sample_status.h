// Whether the plug-in gets a sample back from a path: the file is there, and the plug-in's own
// WAV reader loads it. Read whole, as the plug-in reads it, then let go.
#pragma once

#include <string>

namespace tbx::sampletool {

enum class SampleState {
    kOk,      // the plug-in loads it
    kMissing, // no file under the path
    kRefused, // something is there, but the plug-in does not load it
};

struct SampleStatus {
    SampleState state = SampleState::kOk;
    std::string reason; // why refused, in the reader's words where it is the reader
};

// control: the status of a dictionary entry's text, as the plug-in would load it
SampleStatus checkSample(const std::string& text);

// "ok", "missing", "refused"
const char* stateName(SampleState state);

} // namespace tbx::sampletool
