// The bytes this process holds on the heap, counted by every allocation whatever library
// makes it (our vectors, libsndfile's decoders, libsoxr's filters), and the most held at
// once since a mark. Counting needs the allocator's own entry points replaced, which the
// address and thread sanitizers do themselves; built with them, nothing is counted.
#pragma once

#include <cstddef>

namespace tbx::bench {

// Whether allocations are counted in this build.
bool heapCounted();

// Bytes held now (as the allocator rounds them up).
std::size_t heapHeld();

// From now on, the peak starts at what is held now.
void markHeapPeak();

// The most held at once since markHeapPeak.
std::size_t heapPeak();

} // namespace tbx::bench
