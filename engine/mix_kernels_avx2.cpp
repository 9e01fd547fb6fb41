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
// Other gains take the scalar loops' arithmetic step by step. The last 1 to 7
// frames of a call are the scalar loops.
#include "engine/mix_kernels.h"

#if defined(__x86_64__)

#if !defined(__AVX2__)
#error "mix_kernels_avx2.cpp must be built with -mavx2"
#endif

#include <cstddef>
#include <immintrin.h>

namespace tbx {
namespace {

constexpr std::size_t kGroup = 8;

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

__m128i load8(const int16_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

__m256i load16(const int16_t* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// The same eight values in both 128-bit halves: a load, no shuffle.
__m256i load8Twice(const int16_t* at) { return _mm256_broadcastsi128_si256(load8(at)); }

// Sign-extended 32-bit lanes from the even (low) or odd (high) 16-bit halves.
__m256i evenValues(__m256i pairs) { return _mm256_srai_epi32(_mm256_slli_epi32(pairs, 16), 16); }
__m256i oddValues(__m256i pairs) { return _mm256_srai_epi32(pairs, 16); }

// The eight 32-bit lanes in the opposite order.
__m256i reversed(__m256i x) {
    return _mm256_permutevar8x32_epi32(x, _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0));
}

// Byte indexes for _mm256_shuffle_epi8 that put the 16-bit value at byte `at` of
// the same 128-bit half into the high half of a 32-bit lane and clear the low
// half (-1 clears a byte): the lane is then value x 2^16.
#define TBX_HIGH_HALF(at) -1, -1, (at), (at) + 1

// A group's values for each side, one 32-bit lane a frame in frame order.
struct Sides {
    __m256i left;
    __m256i right;
};

// Each layout reads the group of frames f to f + 7 (`whole`) in the form the
// gains take (folded or the scalar loops' steps) and one frame's values for the
// scalar loops (`leftValue`, `rightValue`), and says which side the scalar loop
// adds first and the scale that folds into the gains.

struct MonoForward {
    static constexpr bool kRightFirst = false;
    static constexpr float kFoldedScale = kSampleScale;

    template <bool> static Sides whole(const int16_t* values, std::size_t f) {
        const __m256i x = _mm256_cvtepi16_epi32(load8(values + f));
        return {x, x};
    }
    static int16_t leftValue(const int16_t* values, std::size_t f) { return values[f]; }
    static int16_t rightValue(const int16_t* values, std::size_t f) { return values[f]; }
};

// The eight values below and at the frame are frames f + 7 down to f.
struct MonoReverse {
    static constexpr bool kRightFirst = false;
    static constexpr float kFoldedScale = kHighHalfScale;

    template <bool kFolded> static Sides whole(const int16_t* values, std::size_t f) {
        const int16_t* lowest = values - static_cast<ptrdiff_t>(f) - 7;
        if constexpr (kFolded) {
            // Of the eight values, the low half of the register takes the upper
            // four and the high half the lower four, each in frame order.
            const __m256i order = _mm256_setr_epi8(
                TBX_HIGH_HALF(14), TBX_HIGH_HALF(12), TBX_HIGH_HALF(10), TBX_HIGH_HALF(8),
                TBX_HIGH_HALF(6), TBX_HIGH_HALF(4), TBX_HIGH_HALF(2), TBX_HIGH_HALF(0));
            const __m256i x = _mm256_shuffle_epi8(load8Twice(lowest), order);
            return {x, x};
        } else {
            const __m128i reverse =
                _mm_setr_epi8(14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1);
            const __m256i x = _mm256_cvtepi16_epi32(_mm_shuffle_epi8(load8(lowest), reverse));
            return {x, x};
        }
    }
    static int16_t leftValue(const int16_t* values, std::size_t f) {
        return values[-static_cast<ptrdiff_t>(f)];
    }
    static int16_t rightValue(const int16_t* values, std::size_t f) {
        return values[-static_cast<ptrdiff_t>(f)];
    }
};

// Eight frames, each a 32-bit lane of left (low) and right (high).
struct StereoForward {
    static constexpr bool kRightFirst = false;
    static constexpr float kFoldedScale = kHighHalfScale;

    template <bool kFolded> static Sides whole(const int16_t* values, std::size_t f) {
        const __m256i x = load16(values + 2 * f);
        if constexpr (kFolded)
            return {_mm256_slli_epi32(x, 16),
                    _mm256_and_si256(x, _mm256_set1_epi32(static_cast<int32_t>(0xFFFF0000u)))};
        else
            return {evenValues(x), oddValues(x)};
    }
    static int16_t leftValue(const int16_t* values, std::size_t f) { return values[2 * f]; }
    static int16_t rightValue(const int16_t* values, std::size_t f) { return values[2 * f + 1]; }
};

// Going backwards the right value of a frame comes first. A frame's left value
// sits just below its right one, so frames f + 7 down to f are eight (left,
// right) lanes upwards from 15 values below frame f's right value.
struct StereoReverse {
    static constexpr bool kRightFirst = true;
    static constexpr float kFoldedScale = kHighHalfScale;

    template <bool kFolded> static Sides whole(const int16_t* values, std::size_t f) {
        const int16_t* lowest = values - 2 * static_cast<ptrdiff_t>(f) - 15;
        if constexpr (kFolded) {
            // Each half of the register gets four frames' (left, right) lanes,
            // last frame first: frames f + 3 down to f in the low half, f + 7
            // down to f + 4 in the high half. The shuffles then take them in
            // frame order.
            const __m256i leftOrder = _mm256_setr_epi8(
                TBX_HIGH_HALF(12), TBX_HIGH_HALF(8), TBX_HIGH_HALF(4), TBX_HIGH_HALF(0),
                TBX_HIGH_HALF(12), TBX_HIGH_HALF(8), TBX_HIGH_HALF(4), TBX_HIGH_HALF(0));
            const __m256i rightOrder = _mm256_setr_epi8(
                TBX_HIGH_HALF(14), TBX_HIGH_HALF(10), TBX_HIGH_HALF(6), TBX_HIGH_HALF(2),
                TBX_HIGH_HALF(14), TBX_HIGH_HALF(10), TBX_HIGH_HALF(6), TBX_HIGH_HALF(2));
            const __m256i x = _mm256_blend_epi32(load8Twice(lowest + 8), load8Twice(lowest), 0xF0);
            return {_mm256_shuffle_epi8(x, leftOrder), _mm256_shuffle_epi8(x, rightOrder)};
        } else {
            // Put in frame order once.
            const __m256i x = reversed(load16(lowest));
            return {evenValues(x), oddValues(x)};
        }
    }
    static int16_t leftValue(const int16_t* values, std::size_t f) {
        return values[-2 * static_cast<ptrdiff_t>(f) - 1];
    }
    static int16_t rightValue(const int16_t* values, std::size_t f) {
        return values[-2 * static_cast<ptrdiff_t>(f)];
    }
};

#undef TBX_HIGH_HALF

// float(value) x gain, and x 2^-15 after it unless that is folded into the gain.
template <bool kFolded> __m256 product(__m256i values, __m256 gain) {
    const __m256 scaled = _mm256_mul_ps(_mm256_cvtepi32_ps(values), gain);
    if constexpr (kFolded)
        return scaled;
    else
        return _mm256_mul_ps(scaled, _mm256_set1_ps(kSampleScale));
}

template <bool kFolded> void addTo(float* out, __m256i values, __m256 gain) {
    _mm256_storeu_ps(out, _mm256_add_ps(_mm256_loadu_ps(out), product<kFolded>(values, gain)));
}

void addTo(float* out, int16_t value, float gain) {
    *out += static_cast<float>(value) * gain * kSampleScale;
}

// Both sides of one group, in the scalar loop's order: with left and right the
// same buffer the second add must see the first.
template <class Layout, bool kFolded>
void addSides(float* left, float* right, const Sides& sides, __m256 gainLeft, __m256 gainRight) {
    if constexpr (Layout::kRightFirst) {
        addTo<kFolded>(right, sides.right, gainRight);
        addTo<kFolded>(left, sides.left, gainLeft);
    } else {
        addTo<kFolded>(left, sides.left, gainLeft);
        addTo<kFolded>(right, sides.right, gainRight);
    }
}

// The scalar loop's step for frame f.
template <class Layout>
void addFrame(const int16_t* values, std::size_t f, float* left, float* right, float gainLeft,
              float gainRight) {
    if constexpr (Layout::kRightFirst) {
        addTo(right + f, Layout::rightValue(values, f), gainRight);
        addTo(left + f, Layout::leftValue(values, f), gainLeft);
    } else {
        addTo(left + f, Layout::leftValue(values, f), gainLeft);
        addTo(right + f, Layout::rightValue(values, f), gainRight);
    }
}

// Mixes whole groups of frames and returns how many frames it did.
template <class Layout, bool kFolded>
std::size_t mixGroups(const int16_t* values, float* left, float* right, uint32_t frames,
                      float gainLeft, float gainRight) {
    __m256 gl = _mm256_set1_ps(gainLeft);
    __m256 gr = _mm256_set1_ps(gainRight);
    if constexpr (kFolded) {
        gl = _mm256_set1_ps(gainLeft * Layout::kFoldedScale);
        gr = _mm256_set1_ps(gainRight * Layout::kFoldedScale);
    }
    std::size_t f = 0;
    for (; f + kGroup <= frames; f += kGroup) {
        const Sides sides = Layout::template whole<kFolded>(values, f);
        addSides<Layout, kFolded>(left + f, right + f, sides, gl, gr);
    }
    return f;
}

template <class Layout>
void mix(const int16_t* values, float* left, float* right, uint32_t frames, float gainLeft,
         float gainRight) {
    std::size_t f =
        foldsExactly(gainLeft) && foldsExactly(gainRight)
            ? mixGroups<Layout, true>(values, left, right, frames, gainLeft, gainRight)
            : mixGroups<Layout, false>(values, left, right, frames, gainLeft, gainRight);
    for (; f < frames; ++f)
        addFrame<Layout>(values, f, left, right, gainLeft, gainRight);
}

} // namespace

constinit const MixKernels kAvx2MixKernels{"avx2", mix<MonoForward>, mix<MonoReverse>,
                                           mix<StereoForward>, mix<StereoReverse>};

} // namespace tbx

#endif
