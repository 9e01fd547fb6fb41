// The kernels for CPUs with AVX2: eight frames per register. Only this file is
// built with -mavx2, and it is run only after the CPU said it has AVX2.
//
// Everything here has internal linkage and no inline function of a shared header
// is used: the linker must never pick an AVX2 copy of a function that other code
// calls on a CPU without it.
#include "engine/mix_kernels.h"

#if defined(__x86_64__)

#if !defined(__AVX2__)
#error "mix_kernels_avx2.cpp must be built with -mavx2"
#endif

#include <cstddef>
#include <immintrin.h>

namespace tbx {
namespace {

__m256i load16(const int16_t* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

__m256i load8Widened(const int16_t* at) {
    return _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
}

// Sign-extended 32-bit lanes from the even (low) or odd (high) 16-bit halves.
__m256i evenValues(__m256i pairs) { return _mm256_srai_epi32(_mm256_slli_epi32(pairs, 16), 16); }
__m256i oddValues(__m256i pairs) { return _mm256_srai_epi32(pairs, 16); }

// The eight 32-bit lanes in the opposite order.
__m256i reversed(__m256i x) {
    return _mm256_permutevar8x32_epi32(x, _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0));
}

// Eight 16-bit values in the opposite order, widened to 32 bits.
__m256i load8ReversedWidened(const int16_t* at) {
    const __m128i reverse = _mm_setr_epi8(14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1);
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return _mm256_cvtepi16_epi32(_mm_shuffle_epi8(x, reverse));
}

// out += float(value) x gain x 2^-15, in that order.
void addScaled(float* out, __m256i values, __m256 gain) {
    const __m256 product = _mm256_mul_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(values), gain),
                                         _mm256_set1_ps(kSampleScale));
    _mm256_storeu_ps(out, _mm256_add_ps(_mm256_loadu_ps(out), product));
}

void addScaled(float* out, int16_t value, float gain) {
    *out += static_cast<float>(value) * gain * kSampleScale;
}

void monoForward(const int16_t* values, float* left, float* right, uint32_t frames, float gainLeft,
                 float gainRight) {
    const __m256 gl = _mm256_set1_ps(gainLeft);
    const __m256 gr = _mm256_set1_ps(gainRight);
    std::size_t f = 0;
    for (; f + 8 <= frames; f += 8) {
        const __m256i x = load8Widened(values + f);
        addScaled(left + f, x, gl);
        addScaled(right + f, x, gr);
    }
    for (; f < frames; ++f) {
        addScaled(left + f, values[f], gainLeft);
        addScaled(right + f, values[f], gainRight);
    }
}

void monoReverse(const int16_t* values, float* left, float* right, uint32_t frames, float gainLeft,
                 float gainRight) {
    const __m256 gl = _mm256_set1_ps(gainLeft);
    const __m256 gr = _mm256_set1_ps(gainRight);
    std::size_t f = 0;
    for (; f + 8 <= frames; f += 8) {
        // The eight values below and at the frame are frames f + 7 down to f.
        const __m256i x = load8ReversedWidened(values - static_cast<ptrdiff_t>(f) - 7);
        addScaled(left + f, x, gl);
        addScaled(right + f, x, gr);
    }
    for (; f < frames; ++f) {
        const int16_t value = values[-static_cast<ptrdiff_t>(f)];
        addScaled(left + f, value, gainLeft);
        addScaled(right + f, value, gainRight);
    }
}

void stereoForward(const int16_t* values, float* left, float* right, uint32_t frames,
                   float gainLeft, float gainRight) {
    const __m256 gl = _mm256_set1_ps(gainLeft);
    const __m256 gr = _mm256_set1_ps(gainRight);
    std::size_t f = 0;
    for (; f + 8 <= frames; f += 8) {
        // Eight frames, each a 32-bit lane of left (low) and right (high).
        const __m256i x = load16(values + 2 * f);
        addScaled(left + f, evenValues(x), gl);
        addScaled(right + f, oddValues(x), gr);
    }
    for (; f < frames; ++f) {
        addScaled(left + f, values[2 * f], gainLeft);
        addScaled(right + f, values[2 * f + 1], gainRight);
    }
}

void stereoReverse(const int16_t* values, float* left, float* right, uint32_t frames,
                   float gainLeft, float gainRight) {
    const __m256 gl = _mm256_set1_ps(gainLeft);
    const __m256 gr = _mm256_set1_ps(gainRight);
    std::size_t f = 0;
    for (; f + 8 <= frames; f += 8) {
        // Frames f + 7 down to f, a (left, right) lane each: put in frame order once.
        const __m256i x = reversed(load16(values - 2 * static_cast<ptrdiff_t>(f) - 15));
        addScaled(right + f, oddValues(x), gr);
        addScaled(left + f, evenValues(x), gl);
    }
    for (; f < frames; ++f) {
        const ptrdiff_t at = -2 * static_cast<ptrdiff_t>(f);
        addScaled(right + f, values[at], gainRight);
        addScaled(left + f, values[at - 1], gainLeft);
    }
}

} // namespace

constinit const MixKernels kAvx2MixKernels{"avx2", monoForward, monoReverse, stereoForward,
                                           stereoReverse};

} // namespace tbx

#endif
