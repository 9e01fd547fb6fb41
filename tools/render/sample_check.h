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
    bool missing = false;  // nothing at all stands at the path
    int64_t frames = 0;    // the frames it plays, when it loads the file
    uint32_t channels = 0; // 1 mono, 2 stereo, when it loads the file
    int sampleRate = 0;    // the rate in its header; 0 when it could not be read
};

// control: reads the whole file with the plug-in's reader, then lets it go.
SampleFileCheck checkSampleFile(const std::filesystem::path& path);

// "WHERE: recorded at 22050 Hz, played at the render's 44100 Hz, so 2 times as fast ...":
// the warning for a sample of another rate than the render's, or empty.
std::string rateWarning(const std::string& where, int sampleRate, int renderRate);

// control: the path the registry keeps for a sample id; empty, with the problem in
// problem, when it keeps none.
std::string registeredSamplePath(int32_t sampleId, std::string* problem);

} // namespace tbx::render
