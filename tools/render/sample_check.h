// Sample files checked as the plug-in will take them: through its own sample path
// registry and its own WAV reader, which answer what went wrong as a code instead of
// showing a message, so that the tool can name the kit line or bank channel it belongs to.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace tbx::render {

struct SampleFileCheck {
    std::string problem;   // empty when the plug-in loads the file
    int64_t frames = 0;    // the frames it plays, when it loads the file
    uint32_t channels = 0; // 1 mono, 2 stereo, when it loads the file
};

// control: reads the whole file with the plug-in's reader, then lets it go.
SampleFileCheck checkSampleFile(const std::filesystem::path& path);

// control: the path the registry keeps for a sample id; empty, with the problem in
// problem, when it keeps none.
std::string registeredSamplePath(int32_t sampleId, std::string* problem);

} // namespace tbx::render
