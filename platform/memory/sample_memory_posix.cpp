#include "platform/memory/sample_memory.h"

#include <cstdlib>
#include <limits>

namespace tbx::platform {

int16_t* allocateSampleBlock(uint64_t bytes) noexcept {
    if (bytes == 0 || bytes > std::numeric_limits<std::size_t>::max()) return nullptr;
    return static_cast<int16_t*>(std::malloc(static_cast<std::size_t>(bytes)));
}

void releaseSampleBlock(int16_t* block) noexcept { std::free(block); }

} // namespace tbx::platform
