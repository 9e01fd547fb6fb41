// The kernels for every x86-64 CPU: four frames per SSE2 register. Products and
// sums are those of the scalar loops, lane by lane; the tails are the scalar loops.
#include "engine/mix_kernels.h"

#if defined(__x86_64__)

#include <cstddef>
#include <emmintrin.h>

namespace tbx {
namespace {

__m128i load8(const int16_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

// Sign-extended 32-bit lanes from the even (low) or odd (high) 16-bit halves.
__m128i evenValues(__m128i pairs) { return _mm_srai_epi32(_mm_slli_epi32(pairs, 16), 16); }
__m128i oddValues(__m128i pairs) { return _mm_srai_epi32(pairs, 16); }

__m128i lowValues(__m128i x) { return _mm_srai_epi32(_mm_unpacklo_epi16(x, x), 16); }
__m128i highValues(__m128i x) { return _mm_srai_epi32(_mm_unpackhi_epi16(x, x), 16); }

__m128i reversed(__m128i x) { return _mm_shuffle_epi32(x, _MM_SHUFFLE(0, 1, 2, 3)); }

// out += float(value) x gain x 2^-15, in that order.
void addScaled(float* out, __m128i values, __m128 gain) {
    const __m128 product =
        _mm_mul_ps(_mm_mul_ps(_mm_cvtepi32_ps(values), gain), _mm_set1_ps(kSampleScale));
    _mm_storeu_ps(out, _mm_add_ps(_mm_loadu_ps(out), product));
}

void addScaled(float* out, int16_t value, float gain) {
    *out += static_cast<float>(value) * gain * kSampleScale;
}

void monoForward(const int16_t* values, float* left, float* right, uint32_t frames, float gainLeft,
                 float gainRight) {
    const __m128 gl = _mm_set1_ps(gainLeft);
    const __m128 gr = _mm_set1_ps(gainRight);
    uint32_t f = 0;
    for (; f + 8 <= frames; f += 8) {
        const __m128i x = load8(values + f);
        addScaled(left + f, lowValues(x), gl);
        addScaled(left + f + 4, highValues(x), gl);
        addScaled(right + f, lowValues(x), gr);
        addScaled(right + f + 4, highValues(x), gr);
    }
    for (; f < frames; ++f) {
        addScaled(left + f, values[f], gainLeft);
        addScaled(right + f, values[f], gainRight);
    }
}

void monoReverse(const int16_t* values, float* left, float* right, uint32_t frames, float gainLeft,
                 float gainRight) {
    const __m128 gl = _mm_set1_ps(gainLeft);
    const __m128 gr = _mm_set1_ps(gainRight);
    uint32_t f = 0;
    for (; f + 8 <= frames; f += 8) {
        // The eight values below and at the frame: frames f + 7 down to f.
        const __m128i x = load8(values - static_cast<ptrdiff_t>(f) - 7);
        const __m128i first = reversed(highValues(x));
        const __m128i second = reversed(lowValues(x));
        addScaled(left + f, first, gl);
        addScaled(left + f + 4, second, gl);
        addScaled(right + f, first, gr);
        addScaled(right + f + 4, second, gr);
    }
    for (; f < frames; ++f) {
        const int16_t value = values[-static_cast<ptrdiff_t>(f)];
        addScaled(left + f, value, gainLeft);
        addScaled(right + f, value, gainRight);
    }
}

void stereoForward(const int16_t* values, float* left, float* right, uint32_t frames,
                   float gainLeft, float gainRight) {
    const __m128 gl = _mm_set1_ps(gainLeft);
    const __m128 gr = _mm_set1_ps(gainRight);
    uint32_t f = 0;
    for (; f + 4 <= frames; f += 4) {
        // Four frames, each a 32-bit lane of left (low) and right (high).
        const __m128i x = load8(values + 2 * f);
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
    const __m128 gl = _mm_set1_ps(gainLeft);
    const __m128 gr = _mm_set1_ps(gainRight);
    uint32_t f = 0;
    for (; f + 4 <= frames; f += 4) {
        // Frames f + 3 down to f, a (left, right) lane each: put in frame order once.
        const __m128i x = reversed(load8(values - 2 * static_cast<ptrdiff_t>(f) - 7));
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

constinit const MixKernels kSse2MixKernels{"sse2", monoForward, monoReverse, stereoForward,
                                           stereoReverse};

} // namespace tbx

#endif
