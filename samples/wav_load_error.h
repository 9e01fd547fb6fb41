// How a failing step of the WAV reader reports: raised and caught inside the reader, and
// answered by readWav as its code.
#pragma once

#include "platform/dialogs/message_box.h"

#include <cstdint>
#include <string>

namespace tbx {

struct WAVLoadError {
    int32_t code;
};

constexpr int32_t kWavLoaded = 0;       // no failure
constexpr int32_t kWavOpenFailed = 1;   // "Could not open file:\n"
constexpr int32_t kWavCorrupt = 2;      // "File seems corrupt:\n"
constexpr int32_t kWavWrongFormat = 3;  // "Wrong file format:\n"
constexpr int32_t kWavMemoryFull = 4;   // "Sample memory full:\n"
constexpr int32_t kWavOtherFailure = 5; // "Error while loading file:\n", a failure of no step

// The first line of the message box for a code; "Error while loading file:\n" for any other.
const char* wavLoadErrorText(int32_t code);
// The caption of the reader's messages.
inline constexpr char kWavLoadErrorCaption[] = "ERROR";
// The box loadWav shows for a code and the path it was given (null as empty).
platform::ErrorMessage wavLoadErrorMessage(int32_t code, const char* path);
// The same words alone, without the colon and line break that lead to the path:
// "File seems corrupt", for callers that tell the user in their own sentences.
std::string wavLoadErrorWords(int32_t code);

} // namespace tbx
