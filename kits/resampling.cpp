#include "kits/resampling.h"

#include <soxr.h>

#include <cmath>
#include <new>

namespace tbx::kits {

bool resample(const std::vector<float>& in, int channels, int fromRate, int toRate,
              std::vector<float>* out, std::string* error) {
    const std::size_t inFrames = in.size() / static_cast<std::size_t>(channels);
    const auto outFrames =
        static_cast<std::size_t>(std::llround(static_cast<double>(inFrames) * toRate / fromRate));
    try {
        out->assign(outFrames * static_cast<std::size_t>(channels), 0.0f);
    } catch (const std::bad_alloc&) {
        *error = "no memory to resample it";
        return false;
    }
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    std::size_t done = 0;
    const soxr_error_t failed =
        soxr_oneshot(fromRate, toRate, static_cast<unsigned>(channels), in.data(), inFrames,
                     nullptr, out->data(), outFrames, &done, &io, &quality, nullptr);
    if (failed != nullptr) {
        *error = failed;
        return false;
    }
    out->resize(done * static_cast<std::size_t>(channels));
    return true;
}

} // namespace tbx::kits
