// Sample-rate conversion with libsoxr at its high quality, fed block by block, so that
// only the converted sound is held, never the source beside it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct soxr; // libsoxr's converter

namespace tbx::kits {

// control: one sound's interleaved frames of channels from one rate to another.
class Resampler {
  public:
    Resampler() = default;
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;
    ~Resampler();

    // False, with libsoxr's words in error, when it cannot convert between the rates.
    bool start(int channels, int fromRate, int toRate, std::string* error);
    // The values *out must have room for so that a sound of inFrames never moves it.
    std::size_t valuesToHold(std::size_t inFrames) const;
    // Appends to *out what the filter gives for the next frames.
    bool add(const float* in, std::size_t frames, std::vector<float>* out, std::string* error);
    // Appends the filter's tail: *out then holds the whole sound at the new rate, as long
    // as the source was at its own.
    bool finish(std::vector<float>* out, std::string* error);

  private:
    // Runs the converter on frames of in (none: the tail) into *out, which grows by at
    // most room frames at a time.
    bool run(const float* in, std::size_t frames, std::size_t room, std::vector<float>* out,
             std::string* error);

    soxr* converter_ = nullptr;
    std::size_t channels_ = 0;
    double ratio_ = 1.0; // toRate / fromRate
    std::size_t inFrames_ = 0;
    std::size_t outFrames_ = 0;
};

// control: interleaved frames of channels at fromRate into *out at toRate, the whole sound
// (the filter's tail flushed). False, with libsoxr's words in error, when it fails.
bool resample(const std::vector<float>& in, int channels, int fromRate, int toRate,
              std::vector<float>* out, std::string* error);

} // namespace tbx::kits
