// Sample blocks on Windows: fixed global memory, which the heap manager serves from its own
// mappings for large sizes. The position of a file read is not used: the file is read through
// the multimedia I/O's buffer, not copied page by page into the block.
#include "platform/memory/sample_memory.h"

#include <windows.h>

#include <limits>

namespace tbx::platform {

int16_t* allocateSampleBlock(uint64_t bytes) noexcept {
    if (bytes == 0 || bytes > std::numeric_limits<SIZE_T>::max()) return nullptr;
    return static_cast<int16_t*>(GlobalAlloc(GMEM_FIXED, static_cast<SIZE_T>(bytes)));
}

int16_t* allocateSampleBlock(uint64_t bytes, uint64_t) noexcept {
    return allocateSampleBlock(bytes);
}

void releaseSampleBlock(int16_t* block) noexcept {
    if (block != nullptr) GlobalFree(block);
}

// Nothing to start: Windows has no call that maps a block's pages in without touching them.
SampleBlockPrefault::SampleBlockPrefault(int16_t*, uint64_t) noexcept {}

SampleBlockPrefault::~SampleBlockPrefault() = default;

} // namespace tbx::platform
