// How a failing step of the WAV reader reports; raised and caught inside the reader only.
#pragma once

#include <cstdint>

namespace tbx {

struct WAVLoadError {
    int32_t code;
};

constexpr int32_t kWavOpenFailed = 1;  // "Could not open file:\n"
constexpr int32_t kWavCorrupt = 2;     // "File seems corrupt:\n"
constexpr int32_t kWavWrongFormat = 3; // "Wrong file format:\n"
constexpr int32_t kWavMemoryFull = 4;  // "Sample memory full:\n"

// The first line of the message box for a code; "Error while loading file:\n" for any other.
const char* wavLoadErrorText(int32_t code);

} // namespace tbx
