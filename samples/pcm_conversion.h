// Widening 8-bit WAV values to the 16-bit values a slot holds.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tbx {

enum class StoreMode {
    cached,    // the values stay in the caches, for blocks that fit there
    streaming, // the stores go around the caches, for blocks far larger than them
};

// control: unsigned 8-bit values, 128 the zero level, become (b - 128) x 256.
// Streaming stores are complete when the call returns.
void widen8BitValues(const uint8_t* bytes, int16_t* values, size_t count, StoreMode mode);

} // namespace tbx
