// The plain loops, one frame at a time. Built without auto-vectorisation so that
// they stay the scalar yardstick the vector sets are measured and checked against.
#include "engine/mix_kernels.h"

#include <cstddef>

namespace tbx {
namespace {

void monoForward(const int16_t* values, float* left, float* right, uint32_t frames, float gainLeft,
                 float gainRight) {
    for (uint32_t f = 0; f < frames; ++f) {
        const float value = static_cast<float>(values[f]);
        left[f] += value * gainLeft * kSampleScale;
        right[f] += value * gainRight * kSampleScale;
    }
}

void monoReverse(const int16_t* values, float* left, float* right, uint32_t frames, float gainLeft,
                 float gainRight) {
    for (uint32_t f = 0; f < frames; ++f) {
        const float value = static_cast<float>(values[-static_cast<ptrdiff_t>(f)]);
        left[f] += value * gainLeft * kSampleScale;
        right[f] += value * gainRight * kSampleScale;
    }
}

void stereoForward(const int16_t* values, float* left, float* right, uint32_t frames,
                   float gainLeft, float gainRight) {
    for (uint32_t f = 0; f < frames; ++f) {
        left[f] += static_cast<float>(values[2 * f]) * gainLeft * kSampleScale;
        right[f] += static_cast<float>(values[2 * f + 1]) * gainRight * kSampleScale;
    }
}

// Going backwards the right value of a frame comes first.
void stereoReverse(const int16_t* values, float* left, float* right, uint32_t frames,
                   float gainLeft, float gainRight) {
    for (uint32_t f = 0; f < frames; ++f) {
        const ptrdiff_t at = -2 * static_cast<ptrdiff_t>(f);
        right[f] += static_cast<float>(values[at]) * gainRight * kSampleScale;
        left[f] += static_cast<float>(values[at - 1]) * gainLeft * kSampleScale;
    }
}

} // namespace

constinit const MixKernels kScalarMixKernels{"scalar", monoForward, monoReverse, stereoForward,
                                             stereoReverse};

} // namespace tbx
