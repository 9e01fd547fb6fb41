// Sound files read by libsndfile as floats at full scale 1.0, in the channel layout a slot
// plays: mono stays mono, everything else becomes stereo. Read in blocks, so a conversion
// holds no more of a file than it must, or whole.
#pragma once

#include <cstddef>
#include <cstdint>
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

// control: one file open for reading; channels beyond two are mixed down (even ones to the
// left, odd ones to the right), so a sound keeps each of its channels' levels.
class SoundReader {
  public:
    SoundReader() = default;
    SoundReader(const SoundReader&) = delete;
    SoundReader& operator=(const SoundReader&) = delete;
    ~SoundReader();

    ReadResult open(const std::string& path);
    // tooLarge when the file is longer than a slot can hold.
    ReadResult checkLength() const;

    int rate() const { return rate_; }
    int channels() const { return channels_; } // 1 or 2
    int sourceChannels() const { return sourceChannels_; }
    int64_t frames() const { return frames_; } // as the header says
    std::string sourceFormat() const;

    // Up to maxFrames frames into out, channels() values each; 0 at the end or on a failure,
    // which finished() then tells.
    std::size_t read(float* out, std::size_t maxFrames);
    // Appends the rest of the file to values.
    ReadResult readRest(std::vector<float>* values);
    // Whether the reading so far went well.
    ReadResult finished() const;

  private:
    void* file_ = nullptr; // libsndfile's SNDFILE, whose header stays out of this one
    int rate_ = 0;
    int channels_ = 0;
    int sourceChannels_ = 0;
    int format_ = 0;
    int64_t frames_ = 0;
    std::vector<float> mixBlock_; // the source's frames, when they are mixed down
};

// control: reads path whole.
ReadResult readSound(const std::string& path, DecodedSound* sound);

// "24-bit FLAC", as the format word of libsndfile's SF_INFO.format names it.
std::string formatName(int format);

} // namespace tbx::kits
