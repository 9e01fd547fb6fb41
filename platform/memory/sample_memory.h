// Fixed blocks for sample data. Only a channel slot allocates and releases them.
#pragma once

#include <cstdint>

namespace tbx::platform {

// control; null when the block cannot be had (never throws, never aborts)
int16_t* allocateSampleBlock(uint64_t bytes) noexcept;
// control; block from allocateSampleBlock, or null
void releaseSampleBlock(int16_t* block) noexcept;

} // namespace tbx::platform
