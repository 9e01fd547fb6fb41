// The rendered WAV, written with libsndfile beside its final name and renamed
// over it only when complete, so a failed render leaves nothing under that name.
// A plain WAV file keeps its sizes in 32 bits; a render that may grow past that is
// written as RF64, which libsndfile turns into a WAV with an extended format
// record on closing when it stayed small enough.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tbx::render {

enum class SampleFormat { Float32, Pcm16 };

// The most sample data a plain WAV file holds: 4 GiB less room for the header's chunks.
constexpr uint64_t kPlainWavDataLimit = 0xFFFFFFFFu - (1u << 20);

// True when mostFrames frames of this many channels may not fit a plain WAV file.
bool needsRf64(int64_t mostFrames, int channels, SampleFormat format);

class WavOutput {
  public:
    // mostFrames: the most frames the render can write, which picks the container.
    // InputError naming the file when it cannot be created.
    WavOutput(const std::string& path, int channels, int sampleRate, SampleFormat format,
              int64_t mostFrames);
    // Removes the partial file unless commit succeeded.
    ~WavOutput();

    WavOutput(const WavOutput&) = delete;
    WavOutput& operator=(const WavOutput&) = delete;

    // Interleaved frames in -1..1 full scale; 16-bit values are clipped to range,
    // without dither. InputError naming the file when the write fails, or when a
    // plain WAV file would pass its 32-bit sizes.
    void write(const float* interleaved, int64_t frames);
    // Closes the file and gives it its name.
    void commit();

    int64_t clippedValues() const { return clipped_; }
    const std::string& path() const { return path_; }

  private:
    void fail(const std::string& problem);

    std::string path_;
    std::string target_; // what the rename replaces: path_, or where its link leads
    std::string partial_;
    int channels_;
    SampleFormat format_;
    bool rf64_;
    uint64_t dataBytes_ = 0;
    SNDFILE* file_ = nullptr;
    bool committed_ = false;
    int64_t clipped_ = 0;
    std::vector<int16_t> pcm_;
};

// The nearest 16-bit value of a full-scale float, clipped to -32768..32767.
int16_t toPcm16(float value, bool* clipped);

} // namespace tbx::render
