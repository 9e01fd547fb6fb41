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

constexpr std::size_t kLanes = 4;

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

// A group's values for each side as value x 2^16, one 32-bit lane a frame in
// frame order, four frames a register.
template <std::size_t kRegisters> struct Sides {
    __m128i left[kRegisters];
    __m128i right[kRegisters];
};

// Four frames, each a 32-bit lane of left (low) and right (high): the left values
// shifted up, the right ones with the left cleared.
Sides<1> splitPairs(__m128i pairs) {
    return {{_mm_slli_epi32(pairs, 16)},
            {_mm_and_si128(pairs, _mm_set1_epi32(static_cast<int32_t>(0xFFFF0000u)))}};
}

// Each layout reads one group of kRegisters x 4 frames from frame f (`whole`) and
// one frame's values for the scalar loops (`leftValue`, `rightValue`), and says
// which side the scalar loop adds first. Mono groups are eight frames, the eight
// values one load gives.

struct MonoForward {
    static constexpr std::size_t kRegisters = 2;
    static constexpr bool kRightFirst = false;

    static Sides<2> whole(const int16_t* values, std::size_t f) {
        const __m128i x = load8(values + f);
        const __m128i first = lowHighHalves(x);
        const __m128i second = highHighHalves(x);
        return {{first, second}, {first, second}};
    }
    static int16_t leftValue(const int16_t* values, std::size_t f) { return values[f]; }
    static int16_t rightValue(const int16_t* values, std::size_t f) { return values[f]; }
};

struct MonoReverse {
    static constexpr std::size_t kRegisters = 2;
    static constexpr bool kRightFirst = false;

    static Sides<2> whole(const int16_t* values, std::size_t f) {
        // The eight values below and at the frame: frames f + 7 down to f.
        const __m128i x = load8(values - static_cast<ptrdiff_t>(f) - 7);
        const __m128i first = reversed(highHighHalves(x));
        const __m128i second = reversed(lowHighHalves(x));
        return {{first, second}, {first, second}};
    }
    static int16_t leftValue(const int16_t* values, std::size_t f) {
        return values[-static_cast<ptrdiff_t>(f)];
    }
    static int16_t rightValue(const int16_t* values, std::size_t f) {
        return values[-static_cast<ptrdiff_t>(f)];
    }
};

struct StereoForward {
    static constexpr std::size_t kRegisters = 1;
    static constexpr bool kRightFirst = false;

    static Sides<1> whole(const int16_t* values, std::size_t f) {
        return splitPairs(load8(values + 2 * f));
    }
    static int16_t leftValue(const int16_t* values, std::size_t f) { return values[2 * f]; }
    static int16_t rightValue(const int16_t* values, std::size_t f) { return values[2 * f + 1]; }
};

// Going backwards the right value of a frame comes first.
struct StereoReverse {
    static constexpr std::size_t kRegisters = 1;
    static constexpr bool kRightFirst = true;

    static Sides<1> whole(const int16_t* values, std::size_t f) {
        // Frames f + 3 down to f, a (left, right) lane each: put in frame order once.
        return splitPairs(reversed(load8(values - 2 * static_cast<ptrdiff_t>(f) - 7)));
    }
    static int16_t leftValue(const int16_t* values, std::size_t f) {
        return values[-2 * static_cast<ptrdiff_t>(f) - 1];
    }
    static int16_t rightValue(const int16_t* values, std::size_t f) {
        return values[-2 * static_cast<ptrdiff_t>(f)];
    }
};

// Folded: out += float(value x 2^16) x (gain x 2^-31). Otherwise the values are
// shifted back down and the product takes the scalar loops' steps:
// out += float(value) x gain x 2^-15, in that order.
template <bool kFolded> void addTo(float* out, __m128i highHalves, __m128 gain) {
    __m128 product;
    if constexpr (kFolded) {
        product = _mm_mul_ps(_mm_cvtepi32_ps(highHalves), gain);
    } else {
        const __m128i values = _mm_srai_epi32(highHalves, 16);
        product = _mm_mul_ps(_mm_mul_ps(_mm_cvtepi32_ps(values), gain), _mm_set1_ps(kSampleScale));
    }
    _mm_storeu_ps(out, _mm_add_ps(_mm_loadu_ps(out), product));
}

void addTo(float* out, int16_t value, float gain) {
    *out += static_cast<float>(value) * gain * kSampleScale;
}

template <bool kFolded, std::size_t kRegisters>
void addSide(float* out, const __m128i (&values)[kRegisters], __m128 gain) {
    for (std::size_t r = 0; r < kRegisters; ++r)
        addTo<kFolded>(out + r * kLanes, values[r], gain);
}

// Both sides of one group, in the scalar loop's order: with left and right the
// same buffer the second add must see the first.
template <class Layout, bool kFolded>
void addSides(float* left, float* right, const Sides<Layout::kRegisters>& sides, __m128 gainLeft,
              __m128 gainRight) {
    if constexpr (Layout::kRightFirst) {
        addSide<kFolded>(right, sides.right, gainRight);
        addSide<kFolded>(left, sides.left, gainLeft);
    } else {
        addSide<kFolded>(left, sides.left, gainLeft);
        addSide<kFolded>(right, sides.right, gainRight);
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
    __m128 gl = _mm_set1_ps(gainLeft);
    __m128 gr = _mm_set1_ps(gainRight);
    if constexpr (kFolded) {
        gl = _mm_set1_ps(gainLeft * kHighHalfScale);
        gr = _mm_set1_ps(gainRight * kHighHalfScale);
    }
    constexpr std::size_t kGroup = Layout::kRegisters * kLanes;
    std::size_t f = 0;
    for (; f + kGroup <= frames; f += kGroup)
        addSides<Layout, kFolded>(left + f, right + f, Layout::whole(values, f), gl, gr);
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

constinit const MixKernels kSse2MixKernels{"sse2", mix<MonoForward>, mix<MonoReverse>,
                                           mix<StereoForward>, mix<StereoReverse>};

} // namespace tbx

#endif
