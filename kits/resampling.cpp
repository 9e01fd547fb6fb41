/*
 * Streams interleaved float frames through one libsoxr converter and appends the result to the
 * caller's vector. The calls go in order: start once, add for each block, finish once, with the
 * same vector throughout. add and finish both work through run, which counts the frames given;
 * finish compares that count with the frames taken in to set the final length. resample wraps the
 * sequence for a sound already in memory.
 */
#include "kits/resampling.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace tbx::kits {
namespace {

// What one call may give beyond its input's length at the new rate: the filter's rounding.
constexpr std::size_t kSpareFrames = 64;

// Frames the flushed tail is drawn in at a time.
constexpr std::size_t kTailFrames = 4096;

} // namespace

Resampler::~Resampler() {
    if (converter_ != nullptr) soxr_delete(converter_);
}

bool Resampler::start(int channels, int fromRate, int toRate, std::string* error) {
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    soxr_error_t failed = nullptr;
    // The converter is stored before the check, so the destructor frees it even if start then
    // fails.
    converter_ = soxr_create(fromRate, toRate, static_cast<unsigned>(channels), &failed, &io,
                             &quality, nullptr);
    if (converter_ == nullptr || failed != nullptr) {
        *error = failed != nullptr ? failed : "cannot resample it";
        return false;
    }
    channels_ = static_cast<std::size_t>(channels);
    ratio_ = static_cast<double>(toRate) / fromRate;
    return true;
}

std::size_t Resampler::valuesToHold(std::size_t inFrames) const {
    // From 24 kHz to 48 kHz in stereo, 1000 frames need (2000 + 128) * 2 = 4256 values.
    const auto outFrames = static_cast<std::size_t>(std::ceil(inFrames * ratio_));
    // add grows *out by its spare frames before it cuts it back to what it was given.
    return (outFrames + 2 * kSpareFrames) * channels_;
}

bool Resampler::add(const float* in, std::size_t frames, std::vector<float>* out,
                    std::string* error) {
    inFrames_ += frames;
    const auto room = static_cast<std::size_t>(std::ceil(frames * ratio_)) + kSpareFrames;
    return run(in, frames, room, out, error);
}

bool Resampler::finish(std::vector<float>* out, std::string* error) {
    // The sound keeps its length in time: as many frames as the source's at the new rate.
    const auto length = static_cast<std::size_t>(std::llround(inFrames_ * ratio_));
    // The filter holds frames back until it is flushed. With 1000 frames in at a ratio of 2 and
    // 1990 out so far, the tail is asked for 10 more.
    if (outFrames_ < length && !run(nullptr, 0, length - outFrames_, out, error)) return false;
    // Blocks may already have given more than the rounded length; the surplus is cut from the end
    // of *out, which must therefore still end with this sound.
    if (outFrames_ > length) {
        out->resize(out->size() - (outFrames_ - length) * channels_);
        outFrames_ = length;
    }
    return true;
}

// With input, loops until all of it is used; with a null in, which tells libsoxr that the input
// has ended, until room is filled or nothing more comes.
bool Resampler::run(const float* in, std::size_t frames, std::size_t room, std::vector<float>* out,
                    std::string* error) {
    try {
        for (;;) {
            const std::size_t step = in != nullptr ? room : std::min(room, kTailFrames);
            const std::size_t start = out->size();
            out->resize(start + step * channels_);
            std::size_t used = 0, given = 0;
            const soxr_error_t failed =
                soxr_process(converter_, in, frames, &used, out->data() + start, step, &given);
            // The vector was grown to the most this call could give, and is now cut to what it
            // gave, also on failure, so *out never ends in unwritten frames.
            out->resize(start + given * channels_);
            outFrames_ += given;
            if (failed != nullptr) {
                *error = failed;
                return false;
            }
            // A call that neither takes nor gives would repeat for ever. An empty block is no
            // error: its frames are 0 and it returns below.
            if (used == 0 && given == 0 && frames > 0) {
                *error = "the resampler takes no more";
                return false;
            }
            // The converter may take only part of the input, so the rest is offered again.
            if (in != nullptr) {
                in += used * channels_;
                frames -= used;
                if (frames == 0) return true;
            } else {
                room -= given;
                if (given == 0 || room == 0) return true;
            }
        }
    } catch (const std::bad_alloc&) {
        *error = "no memory to resample it";
        return false;
    }
}

bool resample(const std::vector<float>& in, int channels, int fromRate, int toRate,
              std::vector<float>* out, std::string* error) {
    Resampler resampler;
    if (!resampler.start(channels, fromRate, toRate, error)) return false;
    // Values that do not make up a whole frame at the end are dropped.
    const std::size_t frames = in.size() / static_cast<std::size_t>(channels);
    // in must be another vector than *out, since its values are read after this.
    out->clear();
    try {
        out->reserve(resampler.valuesToHold(frames));
    } catch (const std::bad_alloc&) {
        *error = "no memory to resample it";
        return false;
    }
    return resampler.add(in.data(), frames, out, error) && resampler.finish(out, error);
}

} // namespace tbx::kits
