// The rendered WAV, written with libsndfile beside its final name and renamed
// over it only when complete, so a failed render leaves nothing under that name.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tbx::render {

enum class SampleFormat { Float32, Pcm16 };

class WavOutput {
  public:
    // InputError naming the file when it cannot be created.
    WavOutput(const std::string& path, int channels, int sampleRate, SampleFormat format);
    // Removes the partial file unless commit succeeded.
    ~WavOutput();

    WavOutput(const WavOutput&) = delete;
    WavOutput& operator=(const WavOutput&) = delete;

    // Interleaved frames in -1..1 full scale; 16-bit values are clipped to range,
    // without dither. InputError naming the file when the write fails.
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
    SNDFILE* file_ = nullptr;
    bool committed_ = false;
    int64_t clipped_ = 0;
    std::vector<int16_t> pcm_;
};

// The nearest 16-bit value of a full-scale float, clipped to -32768..32767.
int16_t toPcm16(float value, bool* clipped);

} // namespace tbx::render
