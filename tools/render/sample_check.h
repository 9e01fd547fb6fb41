// Sample files checked as the plug-in will take them: through its own sample path
// registry and its own WAV reader, whose messages are caught here instead of shown,
// so that the tool can name the kit line or bank channel they belong to.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace tbx::render {

struct SampleFileCheck {
    std::string problem; // empty when the plug-in loads the file
    int64_t frames = 0;  // the frames it plays, when it loads the file
};

// control: reads the whole file with the plug-in's reader, then lets it go.
SampleFileCheck checkSampleFile(const std::filesystem::path& path);

// control: the path the registry keeps for a sample id; empty, with the problem in
// problem, when it keeps none.
std::string registeredSamplePath(int32_t sampleId, std::string* problem);

} // namespace tbx::render
