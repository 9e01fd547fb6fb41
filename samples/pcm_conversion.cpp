#include "samples/pcm_conversion.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tbx {
namespace {

int16_t widen(uint8_t b) { return static_cast<int16_t>((b - 128) * 256); }

} // namespace

void widen8BitValues(const uint8_t* bytes, int16_t* values, size_t count, StoreMode mode) {
    size_t i = 0;
#if defined(__SSE2__)
    // (b - 128) x 256 is b with its top bit flipped, moved into the high byte.
    const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
    const __m128i zero = _mm_setzero_si128();
    if (mode == StoreMode::streaming) {
        for (; i < count && reinterpret_cast<uintptr_t>(values + i) % 16 != 0; ++i)
            values[i] = widen(bytes[i]);
        for (; i + 16 <= count; i += 16) {
            const __m128i b =
                _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i)), flip);
            _mm_stream_si128(reinterpret_cast<__m128i*>(values + i), _mm_unpacklo_epi8(zero, b));
            _mm_stream_si128(reinterpret_cast<__m128i*>(values + i + 8),
                             _mm_unpackhi_epi8(zero, b));
        }
        // Streaming stores are weakly ordered: without the fence, the release store that
        // publishes the slot would not cover them.
        _mm_sfence();
    } else {
        for (; i + 16 <= count; i += 16) {
            const __m128i b =
                _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i)), flip);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(values + i), _mm_unpacklo_epi8(zero, b));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(values + i + 8),
                             _mm_unpackhi_epi8(zero, b));
        }
    }
#else
    (void)mode;
#endif
    for (; i < count; ++i)
        values[i] = widen(bytes[i]);
}

} // namespace tbx
