// A sound file read whole by libsndfile, as floats at full scale 1.0, in the channel
// layout a slot plays: mono stays mono, everything else becomes stereo.
#pragma once

#include <string>
#include <vector>

namespace tbx::kits {

struct DecodedSound {
    int rate = 0;
    int channels = 0;          // 1 or 2
    int sourceChannels = 0;    // as the file holds them
    std::vector<float> values; // interleaved frames
    std::string sourceFormat;  // "24-bit FLAC", "32-bit float WAV", "Ogg Vorbis"
};

// What went wrong reading: the file cannot be opened as sound, or fails part way.
enum class ReadFailure { none, notSound, readFailed, tooLarge };

struct ReadResult {
    ReadFailure failure = ReadFailure::none;
    std::string detail; // libsndfile's words when it failed
};

// control: reads path whole; channels beyond two are mixed down (even ones to the left, odd
// ones to the right), so a sound keeps each of its channels' levels.
ReadResult readSound(const std::string& path, DecodedSound* sound);

// "24-bit FLAC", as the format word of libsndfile's SF_INFO.format names it.
std::string formatName(int format);

} // namespace tbx::kits
