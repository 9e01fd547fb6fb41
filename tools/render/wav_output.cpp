#include "tools/render/wav_output.h"

#include "tools/files/file_bytes.h"
#include "tools/files/input_error.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace tbx::render {

namespace {

uint64_t bytesPerValue(SampleFormat format) { return format == SampleFormat::Float32 ? 4 : 2; }

} // namespace

bool needsRf64(int64_t mostFrames, int channels, SampleFormat format) {
    const uint64_t frameBytes = static_cast<uint64_t>(channels) * bytesPerValue(format);
    // Divided, not multiplied, so that no length overflows.
    return mostFrames > 0 && static_cast<uint64_t>(mostFrames) > kPlainWavDataLimit / frameBytes;
}

int16_t toPcm16(float value, bool* clipped) {
    // The plug-in reads a 16-bit value v as v / 32768, so this is its exact inverse.
    const float scaled = std::nearbyint(value * 32768.0f);
    if (scaled > 32767.0f || scaled < -32768.0f || std::isnan(scaled)) {
        *clipped = true;
        return scaled < 0.0f ? -32768 : 32767;
    }
    return static_cast<int16_t>(scaled);
}

WavOutput::WavOutput(const std::string& path, int channels, int sampleRate, SampleFormat format,
                     int64_t mostFrames)
    : path_(path), target_(files::outputTarget(path)), partial_(files::partialNameFor(target_)),
      channels_(channels), format_(format), rf64_(needsRf64(mostFrames, channels, format)) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = (rf64_ ? SF_FORMAT_RF64 : SF_FORMAT_WAV) |
                  (format == SampleFormat::Float32 ? SF_FORMAT_FLOAT : SF_FORMAT_PCM_16);
    errno = 0;
    file_ = sf_open(partial_.c_str(), SFM_WRITE, &info);
    if (file_ == nullptr) {
        const std::string why = errno != 0 ? std::strerror(errno) : sf_strerror(nullptr);
        throw files::fileError(path, "cannot be written: " + why);
    }
    // A render that could have been long but was not becomes a WAV file, which more
    // readers know than RF64; where libsndfile will not, it stays RF64.
    if (rf64_) sf_command(file_, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
}

WavOutput::~WavOutput() {
    if (file_ != nullptr) sf_close(file_);
    if (!committed_) std::remove(partial_.c_str());
}

void WavOutput::fail(const std::string& problem) {
    sf_close(file_);
    file_ = nullptr;
    std::remove(partial_.c_str());
    throw files::fileError(path_, problem);
}

void WavOutput::write(const float* interleaved, int64_t frames) {
    if (frames <= 0) return;
    const auto values = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels_);
    dataBytes_ += values * bytesPerValue(format_);
    // Only when the render ran past the length it was opened for; the sizes would wrap.
    if (!rf64_ && dataBytes_ > kPlainWavDataLimit)
        fail("cannot be written: the render outgrew the 4 GiB a WAV file holds");
    sf_count_t written = 0;
    if (format_ == SampleFormat::Float32) {
        written = sf_writef_float(file_, interleaved, frames);
    } else {
        pcm_.resize(values);
        for (std::size_t i = 0; i < values; ++i) {
            bool clipped = false;
            pcm_[i] = toPcm16(interleaved[i], &clipped);
            clipped_ += clipped;
        }
        written = sf_writef_short(file_, pcm_.data(), frames);
    }
    if (written != frames) fail(std::string("cannot be written: ") + sf_strerror(file_));
}

void WavOutput::commit() {
    if (sf_close(file_) != 0) {
        file_ = nullptr;
        std::remove(partial_.c_str());
        throw files::fileError(path_, "cannot be written to the end");
    }
    file_ = nullptr;
    if (std::rename(partial_.c_str(), target_.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        std::remove(partial_.c_str());
        throw files::fileError(path_, "cannot be given its name: " + why);
    }
    committed_ = true;
}

} // namespace tbx::render
