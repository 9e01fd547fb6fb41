// The inner loops of the renderer: one voice's frames added into one output pair.
//
// Every kernel set gives exactly the floats of the scalar set, value by value:
// float(value) x gain x 2^-15, then one add into the output, no fused multiply-add.
// A set may take another way to them only where it is exact (the AVX2 set folds
// the power of two into the gain), so a render is bit-identical whichever set the
// CPU runs.
#pragma once

#include <cstdint>

namespace tbx {

// 1/32768: a 16-bit value of -32768 becomes -1.0.
constexpr float kSampleScale = 3.0517578125e-05f;

// Adds `frames` frames of one voice into left and right. `values` points at the
// voice's position: forward kernels read upwards from it, reverse kernels
// downwards (a reverse stereo frame is its right value at the position and its
// left value just below). left and right may be the same buffer.
using MixFunction = void (*)(const int16_t* values, float* left, float* right, uint32_t frames,
                             float gainLeft, float gainRight);

struct MixKernels {
    const char* name;
    MixFunction monoForward;
    MixFunction monoReverse;
    MixFunction stereoForward;
    MixFunction stereoReverse;
};

// The plain loops: the reference every other set must equal, and the fallback.
extern const MixKernels kScalarMixKernels;
#if defined(__x86_64__)
// Always runnable on x86-64.
extern const MixKernels kSse2MixKernels;
// Only where the CPU has AVX2 (see mixKernels).
extern const MixKernels kAvx2MixKernels;
#endif

// any thread: the fastest set this CPU runs, chosen once on first use
const MixKernels& mixKernels();

} // namespace tbx
