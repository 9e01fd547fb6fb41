// The memory yardstick: reads exactly the 16-bit values the voices of a block
// play, stream by stream in pool order, and sums them; no mixing, no output.
#include "bench/engine/mix_rig.h"

#include <emmintrin.h>

namespace tbx::bench {

int64_t memoryPass(MixEngine& engine, int32_t frames) {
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
        uint32_t i = 0;
        for (; i + 8 <= count; i += 8) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + i));
            sums = _mm_add_epi32(sums, _mm_madd_epi16(x, ones));
        }
        for (; i < count; ++i)
            tail += values[i];
        voice.position +=
            voice.reverse ? -static_cast<int32_t>(count) : static_cast<int32_t>(count);
        if (ends) voice.active.store(false, std::memory_order_relaxed);
    }
    alignas(16) int32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), sums);
    return tail + lanes[0] + lanes[1] + lanes[2] + lanes[3];
}

} // namespace tbx::bench
