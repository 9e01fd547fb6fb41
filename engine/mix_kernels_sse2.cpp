// The kernels for every x86-64 CPU: four frames per SSE2 register. Where the gains
// allow, the power of two is folded into them as in the AVX2 set (see foldsExactly
// there), so each value costs one multiplication, and values are widened into the
// high half of 32-bit lanes (value x 2^16), which needs no shift to sign-extend
// them; other gains take the scalar loops' steps lane by lane. The tails are the
// scalar loops.
#include "engine/mix_kernels.h"

#if defined(__x86_64__)

#include <cstddef>
#include <emmintrin.h>

namespace tbx {
namespace {

// 2^-15 x 2^-16: the sample scale for values held as value x 2^16.
constexpr float kHighHalfScale = 0x1p-31f;

// For 0 and magnitudes from 2^-95 to 2^112 the folded product rounds like the
// scalar loops' two steps (the AVX2 set's rule; written out again here because
// this file shares no inline function with the wider sets).
bool foldsExactly(float gain) {
    const float magnitude = gain < 0.0f ? -gain : gain;
    return gain == 0.0f || (magnitude >= 0x1p-95f && magnitude <= 0x1p112f);
}

__m128i load8(const int16_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

// The low or high four of eight 16-bit values, each as value x 2^16.
__m128i lowHighHalves(__m128i x) { return _mm_unpacklo_epi16(_mm_setzero_si128(), x); }
__m128i highHighHalves(__m128i x) { return _mm_unpackhi_epi16(_mm_setzero_si128(), x); }

__m128i reversed(__m128i x) { return _mm_shuffle_epi32(x, _MM_SHUFFLE(0, 1, 2, 3)); }

// out += float(value x 2^16) x (gain x 2^-31)
void addProduct(float* out, __m128i values, __m128 foldedGain) {
    const __m128 product = _mm_mul_ps(_mm_cvtepi32_ps(values), foldedGain);
    _mm_storeu_ps(out, _mm_add_ps(_mm_loadu_ps(out), product));
}

// out += float(value) x gain x 2^-15, in that order.
void addScaled(float* out, __m128i values, __m128 gain) {
    const __m128 product =
        _mm_mul_ps(_mm_mul_ps(_mm_cvtepi32_ps(values), gain), _mm_set1_ps(kSampleScale));
    _mm_storeu_ps(out, _mm_add_ps(_mm_loadu_ps(out), product));
}

void addScaled(float* out, int16_t value, float gain) {
    *out += static_cast<float>(value) * gain * kSampleScale;
}

// With folded gains the values are taken as value x 2^16; otherwise as they are,
// and the products take the scalar loops' steps.
template <bool kFolded> void add(float* out, __m128i values, __m128 gain) {
    if constexpr (kFolded)
        addProduct(out, values, gain);
    else
        addScaled(out, _mm_srai_epi32(values, 16), gain);
}

template <bool kFolded> __m128 gainVector(float gain) {
    return _mm_set1_ps(kFolded ? gain * kHighHalfScale : gain);
}

// Each ...Groups loop mixes whole groups of frames and returns how many it did;
// the scalar loops do the rest.

template <bool kFolded>
std::size_t monoForwardGroups(const int16_t* values, float* left, float* right, uint32_t frames,
                              float gainLeft, float gainRight) {
    const __m128 gl = gainVector<kFolded>(gainLeft);
    const __m128 gr = gainVector<kFolded>(gainRight);
    std::size_t f = 0;
    for (; f + 8 <= frames; f += 8) {
        const __m128i x = load8(values + f);
        const __m128i first = lowHighHalves(x);
        const __m128i second = highHighHalves(x);
        add<kFolded>(left + f, first, gl);
        add<kFolded>(left + f + 4, second, gl);
        add<kFolded>(right + f, first, gr);
        add<kFolded>(right + f + 4, second, gr);
    }
    return f;
}

void monoForward(const int16_t* values, float* left, float* right, uint32_t frames, float gainLeft,
                 float gainRight) {
    const std::size_t done =
        foldsExactly(gainLeft) && foldsExactly(gainRight)
            ? monoForwardGroups<true>(values, left, right, frames, gainLeft, gainRight)
            : monoForwardGroups<false>(values, left, right, frames, gainLeft, gainRight);
    for (std::size_t f = done; f < frames; ++f) {
        addScaled(left + f, values[f], gainLeft);
        addScaled(right + f, values[f], gainRight);
    }
}

template <bool kFolded>
std::size_t monoReverseGroups(const int16_t* values, float* left, float* right, uint32_t frames,
                              float gainLeft, float gainRight) {
    const __m128 gl = gainVector<kFolded>(gainLeft);
    const __m128 gr = gainVector<kFolded>(gainRight);
    std::size_t f = 0;
    for (; f + 8 <= frames; f += 8) {
        // The eight values below and at the frame: frames f + 7 down to f.
        const __m128i x = load8(values - static_cast<ptrdiff_t>(f) - 7);
        const __m128i first = reversed(highHighHalves(x));
        const __m128i second = reversed(lowHighHalves(x));
        add<kFolded>(left + f, first, gl);
        add<kFolded>(left + f + 4, second, gl);
        add<kFolded>(right + f, first, gr);
        add<kFolded>(right + f + 4, second, gr);
    }
    return f;
}

void monoReverse(const int16_t* values, float* left, float* right, uint32_t frames, float gainLeft,
                 float gainRight) {
    const std::size_t done =
        foldsExactly(gainLeft) && foldsExactly(gainRight)
            ? monoReverseGroups<true>(values, left, right, frames, gainLeft, gainRight)
            : monoReverseGroups<false>(values, left, right, frames, gainLeft, gainRight);
    for (std::size_t f = done; f < frames; ++f) {
        const int16_t value = values[-static_cast<ptrdiff_t>(f)];
        addScaled(left + f, value, gainLeft);
        addScaled(right + f, value, gainRight);
    }
}

// Four frames, each a 32-bit lane of left (low) and right (high): the left values
// shifted up, the right ones with the left cleared, each value x 2^16.
__m128i leftHighHalves(__m128i pairs) { return _mm_slli_epi32(pairs, 16); }
__m128i rightHighHalves(__m128i pairs) {
    return _mm_and_si128(pairs, _mm_set1_epi32(static_cast<int32_t>(0xFFFF0000u)));
}

template <bool kFolded>
std::size_t stereoForwardGroups(const int16_t* values, float* left, float* right, uint32_t frames,
                                float gainLeft, float gainRight) {
    const __m128 gl = gainVector<kFolded>(gainLeft);
    const __m128 gr = gainVector<kFolded>(gainRight);
    std::size_t f = 0;
    for (; f + 4 <= frames; f += 4) {
        const __m128i x = load8(values + 2 * f);
        add<kFolded>(left + f, leftHighHalves(x), gl);
        add<kFolded>(right + f, rightHighHalves(x), gr);
    }
    return f;
}

void stereoForward(const int16_t* values, float* left, float* right, uint32_t frames,
                   float gainLeft, float gainRight) {
    const std::size_t done =
        foldsExactly(gainLeft) && foldsExactly(gainRight)
            ? stereoForwardGroups<true>(values, left, right, frames, gainLeft, gainRight)
            : stereoForwardGroups<false>(values, left, right, frames, gainLeft, gainRight);
    for (std::size_t f = done; f < frames; ++f) {
        addScaled(left + f, values[2 * f], gainLeft);
        addScaled(right + f, values[2 * f + 1], gainRight);
    }
}

template <bool kFolded>
std::size_t stereoReverseGroups(const int16_t* values, float* left, float* right, uint32_t frames,
                                float gainLeft, float gainRight) {
    const __m128 gl = gainVector<kFolded>(gainLeft);
    const __m128 gr = gainVector<kFolded>(gainRight);
    std::size_t f = 0;
    for (; f + 4 <= frames; f += 4) {
        // Frames f + 3 down to f, a (left, right) lane each: put in frame order once.
        const __m128i x = reversed(load8(values - 2 * static_cast<ptrdiff_t>(f) - 7));
        add<kFolded>(right + f, rightHighHalves(x), gr);
        add<kFolded>(left + f, leftHighHalves(x), gl);
    }
    return f;
}

// Going backwards the right value of a frame comes first.
void stereoReverse(const int16_t* values, float* left, float* right, uint32_t frames,
                   float gainLeft, float gainRight) {
    const std::size_t done =
        foldsExactly(gainLeft) && foldsExactly(gainRight)
            ? stereoReverseGroups<true>(values, left, right, frames, gainLeft, gainRight)
            : stereoReverseGroups<false>(values, left, right, frames, gainLeft, gainRight);
    for (std::size_t f = done; f < frames; ++f) {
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
