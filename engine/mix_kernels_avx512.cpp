// The kernels for CPUs with AVX-512 (its foundation, byte and word, and vector
// length parts): sixteen frames per register. Only this file is built for
// AVX-512, and it is run only after the CPU said it has all three.
//
// Everything here has internal linkage and no inline function of a shared header
// is used: the linker must never pick an AVX-512 copy of a function that other
// code calls on a CPU without it.
//
// The arithmetic is the AVX2 set's: for the gains a voice really has, the power
// of two is folded into the gain once per call and each value costs one
// multiplication, exact for the same reason (see foldsExactly); other gains take
// the scalar loops' steps. Reverse voices need one lane permutation per sixteen
// frames. The last 1 to 15 frames of a call are one more group with masked
// loads and stores, which touch neither the values nor the outputs past the end.
#include "engine/mix_kernels.h"

#if defined(__x86_64__)

#if !defined(__AVX512F__) || !defined(__AVX512BW__) || !defined(__AVX512VL__)
#error "mix_kernels_avx512.cpp must be built with -mavx512f -mavx512bw -mavx512vl"
#endif

#include <cstddef>
#include <cstdint>

// GCC 12's AVX-512 intrinsics start their results from a register they mark as
// uninitialised on purpose, and warn about it where they are inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace tbx {
namespace {

constexpr uint32_t kGroup = 16;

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

// The address `count` values below `at`, formed as a number: a masked load may
// start before the sample's first value, which pointer arithmetic must not reach.
const void* below(const int16_t* at, std::size_t count) {
    return reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(at) - count * sizeof(int16_t));
}

__mmask16 lowLanes(uint32_t count) { return static_cast<__mmask16>((1u << count) - 1u); }
__mmask16 highLanes(uint32_t count) {
    return static_cast<__mmask16>(lowLanes(count) << (kGroup - count));
}

// The sixteen 32-bit lanes in the opposite order.
__m512i reversed(__m512i x) {
    return _mm512_permutexvar_epi32(
        _mm512_setr_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0), x);
}

// A group's values for each side, one 32-bit lane a frame in frame order.
struct Sides {
    __m512i left;
    __m512i right;
};

// Stereo frames, each a 32-bit lane of left (low) and right (high): folded, the
// values are taken as value x 2^16, which needs no shift to sign-extend them.
template <bool kFolded> Sides splitPairs(__m512i pairs) {
    if constexpr (kFolded)
        return {_mm512_slli_epi32(pairs, 16),
                _mm512_and_si512(pairs, _mm512_set1_epi32(static_cast<int32_t>(0xFFFF0000u)))};
    else
        return {_mm512_srai_epi32(_mm512_slli_epi32(pairs, 16), 16), _mm512_srai_epi32(pairs, 16)};
}

// Each layout reads the group of frames f to f + 15 (`whole`) or the first
// `count` of them (`part`), and says which side the scalar loop adds first and
// the scale that folds into the gains.

struct MonoForward {
    static constexpr bool kRightFirst = false;
    static constexpr float kFoldedScale = kSampleScale;

    template <bool> static Sides whole(const int16_t* values, std::size_t f) {
        const __m512i x =
            _mm512_cvtepi16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(values + f)));
        return {x, x};
    }
    template <bool> static Sides part(const int16_t* values, std::size_t f, uint32_t count) {
        const __m512i x =
            _mm512_cvtepi16_epi32(_mm256_maskz_loadu_epi16(lowLanes(count), values + f));
        return {x, x};
    }
};

// Frames f + 15 down to f lie upwards from 15 values below frame f's.
struct MonoReverse {
    static constexpr bool kRightFirst = false;
    static constexpr float kFoldedScale = kSampleScale;

    template <bool> static Sides whole(const int16_t* values, std::size_t f) {
        const __m512i x = reversed(_mm512_cvtepi16_epi32(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(below(values, f + 15)))));
        return {x, x};
    }
    template <bool> static Sides part(const int16_t* values, std::size_t f, uint32_t count) {
        const __m512i x = reversed(_mm512_cvtepi16_epi32(
            _mm256_maskz_loadu_epi16(highLanes(count), below(values, f + 15))));
        return {x, x};
    }
};

struct StereoForward {
    static constexpr bool kRightFirst = false;
    static constexpr float kFoldedScale = kHighHalfScale;

    template <bool kFolded> static Sides whole(const int16_t* values, std::size_t f) {
        return splitPairs<kFolded>(_mm512_loadu_si512(values + 2 * f));
    }
    template <bool kFolded>
    static Sides part(const int16_t* values, std::size_t f, uint32_t count) {
        return splitPairs<kFolded>(_mm512_maskz_loadu_epi32(lowLanes(count), values + 2 * f));
    }
};

// Going backwards the right value of a frame comes first. A frame's left value
// sits just below its right one, so frames f + 15 down to f are sixteen
// (left, right) lanes upwards from 31 values below frame f's right value.
struct StereoReverse {
    static constexpr bool kRightFirst = true;
    static constexpr float kFoldedScale = kHighHalfScale;

    template <bool kFolded> static Sides whole(const int16_t* values, std::size_t f) {
        return splitPairs<kFolded>(reversed(_mm512_loadu_si512(below(values, 2 * f + 31))));
    }
    template <bool kFolded>
    static Sides part(const int16_t* values, std::size_t f, uint32_t count) {
        return splitPairs<kFolded>(
            reversed(_mm512_maskz_loadu_epi32(highLanes(count), below(values, 2 * f + 31))));
    }
};

// float(value) x gain, and x 2^-15 after it unless that is folded into the gain.
template <bool kFolded> __m512 product(__m512i values, __m512 gain) {
    const __m512 scaled = _mm512_mul_ps(_mm512_cvtepi32_ps(values), gain);
    if constexpr (kFolded)
        return scaled;
    else
        return _mm512_mul_ps(scaled, _mm512_set1_ps(kSampleScale));
}

template <bool kFolded> void addTo(float* out, __m512i values, __m512 gain) {
    _mm512_storeu_ps(out, _mm512_add_ps(_mm512_loadu_ps(out), product<kFolded>(values, gain)));
}

template <bool kFolded> void addTo(float* out, __m512i values, __m512 gain, __mmask16 lanes) {
    const __m512 sum =
        _mm512_add_ps(_mm512_maskz_loadu_ps(lanes, out), product<kFolded>(values, gain));
    _mm512_mask_storeu_ps(out, lanes, sum);
}

// Both sides of one group, in the scalar loop's order: with left and right the
// same buffer the second add must see the first.
template <class Layout, bool kFolded, class... Lanes>
void addSides(float* left, float* right, const Sides& sides, __m512 gainLeft, __m512 gainRight,
              Lanes... lanes) {
    if constexpr (Layout::kRightFirst) {
        addTo<kFolded>(right, sides.right, gainRight, lanes...);
        addTo<kFolded>(left, sides.left, gainLeft, lanes...);
    } else {
        addTo<kFolded>(left, sides.left, gainLeft, lanes...);
        addTo<kFolded>(right, sides.right, gainRight, lanes...);
    }
}

template <class Layout, bool kFolded>
void mixGroups(const int16_t* values, float* left, float* right, uint32_t frames, float gainLeft,
               float gainRight) {
    __m512 gl = _mm512_set1_ps(gainLeft);
    __m512 gr = _mm512_set1_ps(gainRight);
    if constexpr (kFolded) {
        gl = _mm512_set1_ps(gainLeft * Layout::kFoldedScale);
        gr = _mm512_set1_ps(gainRight * Layout::kFoldedScale);
    }
    std::size_t f = 0;
    for (; f + kGroup <= frames; f += kGroup) {
        const Sides sides = Layout::template whole<kFolded>(values, f);
        addSides<Layout, kFolded>(left + f, right + f, sides, gl, gr);
    }
    if (f < frames) {
        const auto count = static_cast<uint32_t>(frames - f);
        const Sides sides = Layout::template part<kFolded>(values, f, count);
        addSides<Layout, kFolded>(left + f, right + f, sides, gl, gr, lowLanes(count));
    }
}

template <class Layout>
void mix(const int16_t* values, float* left, float* right, uint32_t frames, float gainLeft,
         float gainRight) {
    if (foldsExactly(gainLeft) && foldsExactly(gainRight))
        mixGroups<Layout, true>(values, left, right, frames, gainLeft, gainRight);
    else
        mixGroups<Layout, false>(values, left, right, frames, gainLeft, gainRight);
}

} // namespace

constinit const MixKernels kAvx512MixKernels{"avx512", mix<MonoForward>, mix<MonoReverse>,
                                             mix<StereoForward>, mix<StereoReverse>};

} // namespace tbx

#endif
