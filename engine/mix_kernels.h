// The inner loops of the renderer: one voice's frames added into one output pair.
//
// Every kernel set gives exactly the floats of the scalar set, value by value:
// float(value) x gain x 2^-15, then one add into the output, no fused multiply-add.
// A set may take another way to them only where it is exact (the vector sets fold
// the power of two into the gain), so a render is bit-identical whichever set the
// CPU runs. Every file of kernels is built with -ffp-contract=off.
#pragma once

#include <cstdint>
#include <span>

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
// Only where the CPU has AVX2 (see runnableMixKernels).
extern const MixKernels kAvx2MixKernels;
// Only where the CPU has AVX-512 F, BW and VL and the system keeps their registers.
extern const MixKernels kAvx512MixKernels;
#endif

// any thread: every set this CPU runs, from the scalar loops to the fastest, found
// once on first use
std::span<const MixKernels* const> runnableMixKernels();

// any thread: the set a renderer takes when it is made: the fastest this CPU runs,
// unless a test or benchmark chose another
const MixKernels& mixKernels();

// control, for tests and benchmarks: renderers made from now on take `kernels`,
// which must be one of the runnable sets; nullptr gives them the fastest again
void chooseMixKernels(const MixKernels* kernels);

} // namespace tbx
