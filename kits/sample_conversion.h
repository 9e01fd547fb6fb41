// One sound file made into one the plug-in's reader takes: copied as it is when the reader
// already takes it at the wanted rate, else read, resampled, fitted and dithered to 16 bits.
#pragma once

#include <string>

namespace tbx::kits {

enum class ConversionFailure {
    none,
    notSound,   // libsndfile cannot read it as sound
    readFailed, // it fails part way, or is too large to hold
    resampleFailed,
    writeFailed,
};

struct Conversion {
    ConversionFailure failure = ConversionFailure::none;
    std::string detail;         // the failing library's words
    bool copied = false;        // the file as it was, byte for byte
    int rate = 0;               // of the written file
    int channels = 0;           // of the written file
    double attenuationDb = 0.0; // how far the sound was turned down to fit; 0 when not
    // What was done, for the user: "copied", or "converted from 24-bit FLAC at 44.1 kHz,
    // resampled to 48 kHz, mixed down from 6 channels to stereo, attenuated by 1.5 dB".
    std::string summary;
};

// control: writes destination from source; rate 0 keeps the file's own rate. A failure
// may leave a partial destination, which the caller's temporary folder holds.
Conversion convertSample(const std::string& source, const std::string& destination, int rate);

// What a failure says of the file, in words that follow its name: "cannot be resampled".
std::string failureText(ConversionFailure failure);

// "44.1 kHz", "48 kHz", "22.05 kHz".
std::string rateText(int rate);

} // namespace tbx::kits
