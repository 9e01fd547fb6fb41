// The memory yardsticks: read exactly the 16-bit values the voices of a block play,
// stream by stream in pool order and each in its voice's direction, and sum them; no
// mixing, no output. The second
// one then asks for each voice's next block the way the renderer does, so the two
// sides of a comparison wait for memory alike.
#include "bench/engine/mix_rig.h"

#include <emmintrin.h>

#include <algorithm>

namespace tbx::bench {
namespace {

// The renderer's request, copied: the next block's values from the voice's new
// position on (downwards when reverse), at most 4 KiB a voice, kept in the caches
// below the last level. Inlined by force: GCC drops calls to a function that only
// prefetches.
constexpr uint32_t kPrefetchValueLimit = 2048;
constexpr uintptr_t kCacheLine = 64;

[[gnu::always_inline]] inline void prefetchNextBlock(const Voice& voice, const SampleSlot& slot,
                                                     uint32_t values) {
    values = std::min(values, kPrefetchValueLimit);
    const auto position = static_cast<uint32_t>(voice.position);
    uint32_t first = position;
    uint32_t end = position + 1;
    if (voice.reverse)
        first = end > values ? end - values : 0;
    else
        end = slot.sampleCount - position > values ? position + values : slot.sampleCount;
    if (first >= end) return;

    const auto from = reinterpret_cast<uintptr_t>(slot.sampleData + first) & ~(kCacheLine - 1);
    const auto to = reinterpret_cast<uintptr_t>(slot.sampleData + end);
    for (uintptr_t line = from; line < to; line += kCacheLine)
        __builtin_prefetch(reinterpret_cast<const void*>(line), 0, 2);
}

template <bool kPrefetch> int64_t pass(MixEngine& engine, int32_t frames) {
    const __m128i ones = _mm_set1_epi16(1);
    __m128i sums = _mm_setzero_si128();
    int64_t tail = 0;
    for (Voice& voice : engine.voices) {
        if (!voice.active.load(std::memory_order_relaxed)) continue;
        const SampleSlot& slot = *voice.slot;
        const uint32_t step = slot.channelCount == 2 ? 2 : 1;
        const uint32_t remaining = voice.reverse
                                       ? static_cast<uint32_t>(voice.position) + 1
                                       : slot.sampleCount - static_cast<uint32_t>(voice.position);
        uint32_t n = static_cast<uint32_t>(frames);
        bool ends = false;
        if (step * n >= remaining) {
            n = remaining / step;
            ends = true;
        }
        const uint32_t count = step * n;
        const int32_t first =
            voice.reverse ? voice.position - static_cast<int32_t>(count) + 1 : voice.position;
        const int16_t* values = slot.sampleData + first;
        // In the voice's direction, as the renderer reads, so that the hardware
        // prefetcher follows both alike.
        if (voice.reverse) {
            uint32_t i = count;
            for (; i >= 8; i -= 8) {
                const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + i - 8));
                sums = _mm_add_epi32(sums, _mm_madd_epi16(x, ones));
            }
            while (i > 0)
                tail += values[--i];
        } else {
            uint32_t i = 0;
            for (; i + 8 <= count; i += 8) {
                const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + i));
                sums = _mm_add_epi32(sums, _mm_madd_epi16(x, ones));
            }
            for (; i < count; ++i)
                tail += values[i];
        }
        voice.position +=
            voice.reverse ? -static_cast<int32_t>(count) : static_cast<int32_t>(count);
        if constexpr (kPrefetch) {
            if (count > 0 && !ends)
                prefetchNextBlock(voice, slot, step * static_cast<uint32_t>(frames));
        }
        if (ends) voice.active.store(false, std::memory_order_relaxed);
    }
    alignas(16) int32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), sums);
    return tail + lanes[0] + lanes[1] + lanes[2] + lanes[3];
}

} // namespace

int64_t readPass(MixEngine& engine, int32_t frames) { return pass<false>(engine, frames); }

int64_t prefetchingReadPass(MixEngine& engine, int32_t frames) {
    return pass<true>(engine, frames);
}

} // namespace tbx::bench
