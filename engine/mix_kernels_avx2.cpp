// The kernels for CPUs with AVX2: eight frames per register. Only this file is
// built with -mavx2, and it is run only after the CPU said it has AVX2.
//
// Everything here has internal linkage and no inline function of a shared header
// is used: the linker must never pick an AVX2 copy of a function that other code
// calls on a CPU without it.
//
// For the gains a voice really has, each value costs one multiplication instead
// of two: float(value) x gain x 2^-15 is float(value x 2^k) x (gain x 2^(-15-k)),
// with the power of two folded into the gain once per call. Scaling by a power of
// two is exact while nothing leaves the normal range, so both forms round the
// same real product once and give the same float (see foldsExactly). Values taken
// into the high half of a 32-bit lane (k = 16) need no shift to sign-extend them.
// Other gains take the scalar loops' arithmetic step by step.
#include "engine/mix_kernels.h"

#if defined(__x86_64__)

#if !defined(__AVX2__)
#error "mix_kernels_avx2.cpp must be built with -mavx2"
#endif

#include <cstddef>
#include <immintrin.h>

namespace tbx {
namespace {

// 2^-15 x 2^-16: the sample scale for values held as value x 2^16.
constexpr float kHighHalfScale = 0x1p-31f;

// For 0 and magnitudes from 2^-95 to 2^112: gain x 2^-31 is then a normal float,
// and for every 16-bit value other than 0 (1 <= |value| <= 2^15) value x gain
// stays below the largest float and value x gain x 2^-15 at or above the smallest
// normal one, so the scalar loops' rounding of value x gain and then of its
// exact scaling is the one rounding of the folded product.
bool foldsExactly(float gain) {
    // Written out rather than with std::fabs: no shared inline function here.
    const float magnitude = gain < 0.0f ? -gain : gain;
    return gain == 0.0f || (magnitude >= 0x1p-95f && magnitude <= 0x1p112f);
}

bool foldExactly(float gainLeft, float gainRight) {
    return foldsExactly(gainLeft) && foldsExactly(gainRight);
}

__m128i load8(const int16_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

__m256i load16(const int16_t* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// The same eight values in both 128-bit halves: a load, no shuffle.
__m256i load8Twice(const int16_t* at) { return _mm256_broadcastsi128_si256(load8(at)); }

// Byte indexes for _mm256_shuffle_epi8 that put the 16-bit value at byte `at` of
// the same 128-bit half into the high half of a 32-bit lane and clear the low
// half (-1 clears a byte): the lane is then value x 2^16.
#define TBX_HIGH_HALF(at) -1, -1, (at), (at) + 1

// ---- The folded form: out += float(value x 2^k) x (gain x 2^(-15-k))

void addProduct(float* out, __m256i values, __m256 foldedGain) {
    const __m256 product = _mm256_mul_ps(_mm256_cvtepi32_ps(values), foldedGain);
    _mm256_storeu_ps(out, _mm256_add_ps(_mm256_loadu_ps(out), product));
}

// ---- The scalar loops' form: out += float(value) x gain x 2^-15, in that order.

__m256i load8Widened(const int16_t* at) { return _mm256_cvtepi16_epi32(load8(at)); }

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
    return _mm256_cvtepi16_epi32(_mm_shuffle_epi8(load8(at), reverse));
}

void addScaled(float* out, __m256i values, __m256 gain) {
    const __m256 product = _mm256_mul_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(values), gain),
                                         _mm256_set1_ps(kSampleScale));
    _mm256_storeu_ps(out, _mm256_add_ps(_mm256_loadu_ps(out), product));
}

void addScaled(float* out, int16_t value, float gain) {
    *out += static_cast<float>(value) * gain * kSampleScale;
}

// ---- The kernels. Each ...Groups loop mixes whole groups of eight frames and
// returns how many frames it did; the scalar loops do the rest.

std::size_t monoForwardGroups(const int16_t* values, float* left, float* right, uint32_t frames,
                              float gainLeft, float gainRight) {
    std::size_t f = 0;
    if (foldExactly(gainLeft, gainRight)) {
        const __m256 gl = _mm256_set1_ps(gainLeft * kSampleScale);
        const __m256 gr = _mm256_set1_ps(gainRight * kSampleScale);
        for (; f + 8 <= frames; f += 8) {
            const __m256i x = load8Widened(values + f);
            addProduct(left + f, x, gl);
            addProduct(right + f, x, gr);
        }
        return f;
    }
    const __m256 gl = _mm256_set1_ps(gainLeft);
    const __m256 gr = _mm256_set1_ps(gainRight);
    for (; f + 8 <= frames; f += 8) {
        const __m256i x = load8Widened(values + f);
        addScaled(left + f, x, gl);
        addScaled(right + f, x, gr);
    }
    return f;
}

void monoForward(const int16_t* values, float* left, float* right, uint32_t frames, float gainLeft,
                 float gainRight) {
    for (std::size_t f = monoForwardGroups(values, left, right, frames, gainLeft, gainRight);
         f < frames; ++f) {
        addScaled(left + f, values[f], gainLeft);
        addScaled(right + f, values[f], gainRight);
    }
}

std::size_t monoReverseGroups(const int16_t* values, float* left, float* right, uint32_t frames,
                              float gainLeft, float gainRight) {
    std::size_t f = 0;
    if (foldExactly(gainLeft, gainRight)) {
        const __m256 gl = _mm256_set1_ps(gainLeft * kHighHalfScale);
        const __m256 gr = _mm256_set1_ps(gainRight * kHighHalfScale);
        // Of the eight values below and at the frame, frames f + 7 down to f, the
        // low half of the register takes the upper four and the high half the
        // lower four, each in frame order.
        const __m256i order = _mm256_setr_epi8(
            TBX_HIGH_HALF(14), TBX_HIGH_HALF(12), TBX_HIGH_HALF(10), TBX_HIGH_HALF(8),
            TBX_HIGH_HALF(6), TBX_HIGH_HALF(4), TBX_HIGH_HALF(2), TBX_HIGH_HALF(0));
        for (; f + 8 <= frames; f += 8) {
            const __m256i x =
                _mm256_shuffle_epi8(load8Twice(values - static_cast<ptrdiff_t>(f) - 7), order);
            addProduct(left + f, x, gl);
            addProduct(right + f, x, gr);
        }
        return f;
    }
    const __m256 gl = _mm256_set1_ps(gainLeft);
    const __m256 gr = _mm256_set1_ps(gainRight);
    for (; f + 8 <= frames; f += 8) {
        // The eight values below and at the frame are frames f + 7 down to f.
        const __m256i x = load8ReversedWidened(values - static_cast<ptrdiff_t>(f) - 7);
        addScaled(left + f, x, gl);
        addScaled(right + f, x, gr);
    }
    return f;
}

void monoReverse(const int16_t* values, float* left, float* right, uint32_t frames, float gainLeft,
                 float gainRight) {
    for (std::size_t f = monoReverseGroups(values, left, right, frames, gainLeft, gainRight);
         f < frames; ++f) {
        const int16_t value = values[-static_cast<ptrdiff_t>(f)];
        addScaled(left + f, value, gainLeft);
        addScaled(right + f, value, gainRight);
    }
}

std::size_t stereoForwardGroups(const int16_t* values, float* left, float* right, uint32_t frames,
                                float gainLeft, float gainRight) {
    std::size_t f = 0;
    if (foldExactly(gainLeft, gainRight)) {
        const __m256 gl = _mm256_set1_ps(gainLeft * kHighHalfScale);
        const __m256 gr = _mm256_set1_ps(gainRight * kHighHalfScale);
        const __m256i highHalves = _mm256_set1_epi32(static_cast<int32_t>(0xFFFF0000u));
        for (; f + 8 <= frames; f += 8) {
            // Eight frames, each a 32-bit lane of left (low) and right (high).
            const __m256i x = load16(values + 2 * f);
            addProduct(left + f, _mm256_slli_epi32(x, 16), gl);
            addProduct(right + f, _mm256_and_si256(x, highHalves), gr);
        }
        return f;
    }
    const __m256 gl = _mm256_set1_ps(gainLeft);
    const __m256 gr = _mm256_set1_ps(gainRight);
    for (; f + 8 <= frames; f += 8) {
        // Eight frames, each a 32-bit lane of left (low) and right (high).
        const __m256i x = load16(values + 2 * f);
        addScaled(left + f, evenValues(x), gl);
        addScaled(right + f, oddValues(x), gr);
    }
    return f;
}

void stereoForward(const int16_t* values, float* left, float* right, uint32_t frames,
                   float gainLeft, float gainRight) {
    for (std::size_t f = stereoForwardGroups(values, left, right, frames, gainLeft, gainRight);
         f < frames; ++f) {
        addScaled(left + f, values[2 * f], gainLeft);
        addScaled(right + f, values[2 * f + 1], gainRight);
    }
}

std::size_t stereoReverseGroups(const int16_t* values, float* left, float* right, uint32_t frames,
                                float gainLeft, float gainRight) {
    std::size_t f = 0;
    if (foldExactly(gainLeft, gainRight)) {
        const __m256 gl = _mm256_set1_ps(gainLeft * kHighHalfScale);
        const __m256 gr = _mm256_set1_ps(gainRight * kHighHalfScale);
        // Each half of the register gets four frames' (left, right) lanes, last
        // frame first: frames f + 3 down to f in the low half, f + 7 down to f + 4
        // in the high half. The shuffles then take them in frame order.
        const __m256i leftOrder = _mm256_setr_epi8(
            TBX_HIGH_HALF(12), TBX_HIGH_HALF(8), TBX_HIGH_HALF(4), TBX_HIGH_HALF(0),
            TBX_HIGH_HALF(12), TBX_HIGH_HALF(8), TBX_HIGH_HALF(4), TBX_HIGH_HALF(0));
        const __m256i rightOrder = _mm256_setr_epi8(
            TBX_HIGH_HALF(14), TBX_HIGH_HALF(10), TBX_HIGH_HALF(6), TBX_HIGH_HALF(2),
            TBX_HIGH_HALF(14), TBX_HIGH_HALF(10), TBX_HIGH_HALF(6), TBX_HIGH_HALF(2));
        for (; f + 8 <= frames; f += 8) {
            const int16_t* lowest = values - 2 * static_cast<ptrdiff_t>(f) - 15;
            const __m256i x = _mm256_blend_epi32(load8Twice(lowest + 8), load8Twice(lowest), 0xF0);
            addProduct(right + f, _mm256_shuffle_epi8(x, rightOrder), gr);
            addProduct(left + f, _mm256_shuffle_epi8(x, leftOrder), gl);
        }
        return f;
    }
    const __m256 gl = _mm256_set1_ps(gainLeft);
    const __m256 gr = _mm256_set1_ps(gainRight);
    for (; f + 8 <= frames; f += 8) {
        // Frames f + 7 down to f, a (left, right) lane each: put in frame order once.
        const __m256i x = reversed(load16(values - 2 * static_cast<ptrdiff_t>(f) - 15));
        addScaled(right + f, oddValues(x), gr);
        addScaled(left + f, evenValues(x), gl);
    }
    return f;
}

// Going backwards the right value of a frame comes first.
void stereoReverse(const int16_t* values, float* left, float* right, uint32_t frames,
                   float gainLeft, float gainRight) {
    for (std::size_t f = stereoReverseGroups(values, left, right, frames, gainLeft, gainRight);
         f < frames; ++f) {
        const ptrdiff_t at = -2 * static_cast<ptrdiff_t>(f);
        addScaled(right + f, values[at], gainRight);
        addScaled(left + f, values[at - 1], gainLeft);
    }
}

#undef TBX_HIGH_HALF

} // namespace

constinit const MixKernels kAvx2MixKernels{"avx2", monoForward, monoReverse, stereoForward,
                                           stereoReverse};

} // namespace tbx

#endif
