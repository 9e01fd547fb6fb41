/*
 * Puts its own malloc family in front of glibc's, so that each block's usable size is added to a
 * running total when it is handed out and subtracted when it is given back. The same step that
 * adds also raises the peak, which can be reset to the current total. In address or thread
 * sanitizer builds the replacements drop out and both figures stay zero.
 */
#include "bench/kits/heap_count.h"

#include <atomic>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TBX_HEAP_COUNTED 0
#else
#define TBX_HEAP_COUNTED 1
#endif

#if TBX_HEAP_COUNTED
#include <malloc.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

// glibc's own allocator under its second names; every replacement below hands over to them,
// so each block is glibc's and malloc_usable_size reads its size.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);
}
#endif

namespace tbx::bench {
namespace {

// Constant-initialized, so allocations made before any constructor runs are already counted
// properly.
std::atomic<std::size_t> held{0};
std::atomic<std::size_t> peak{0};

[[maybe_unused]] void taken(void* block) {
#if TBX_HEAP_COUNTED
    if (block == nullptr) return;
    // fetch_add returns the total before this block, so its size is added once more: 100 held and
    // 24 taken gives 124.
    const std::size_t now = held.fetch_add(malloc_usable_size(block), std::memory_order_relaxed) +
                            malloc_usable_size(block);
    std::size_t top = peak.load(std::memory_order_relaxed);
    // A failed exchange reloads top, so the loop ends once this total is stored or another thread
    // has recorded one at least as high.
    while (now > top && !peak.compare_exchange_weak(top, now, std::memory_order_relaxed)) {
    }
#else
    (void)block;
#endif
}

// Must run while the block is still allocated, because its size is read from the block itself.
[[maybe_unused]] void given(void* block) {
#if TBX_HEAP_COUNTED
    if (block != nullptr) held.fetch_sub(malloc_usable_size(block), std::memory_order_relaxed);
#else
    (void)block;
#endif
}

} // namespace

bool heapCounted() { return TBX_HEAP_COUNTED != 0; }

std::size_t heapHeld() { return held.load(std::memory_order_relaxed); }

void markHeapPeak() { peak.store(held.load(std::memory_order_relaxed), std::memory_order_relaxed); }

std::size_t heapPeak() { return peak.load(std::memory_order_relaxed); }

} // namespace tbx::bench

#if TBX_HEAP_COUNTED
// The allocator's whole public face, as glibc lets a program replace it; operator new
// comes through malloc.
extern "C" {

void* malloc(std::size_t size) {
    void* block = __libc_malloc(size);
    tbx::bench::taken(block);
    return block;
}

void* calloc(std::size_t count, std::size_t size) {
    void* block = __libc_calloc(count, size);
    tbx::bench::taken(block);
    return block;
}

void* realloc(void* block, std::size_t size) {
    if (block == nullptr) return malloc(size);
    if (size == 0) {
        free(block);
        return nullptr;
    }
    // Read now, since __libc_realloc may release the old block. Growing from 24 to 40 usable bytes
    // then takes off 24 and adds 40.
    const std::size_t before = malloc_usable_size(block);
    void* moved = __libc_realloc(block, size);
    if (moved == nullptr) return nullptr; // the old block stays, counted as it was
    tbx::bench::held.fetch_sub(before, std::memory_order_relaxed);
    tbx::bench::taken(moved);
    return moved;
}

void* reallocarray(void* block, std::size_t count, std::size_t size) {
    std::size_t bytes = 0;
    // On overflow the old block stays allocated and counted.
    if (__builtin_mul_overflow(count, size, &bytes)) {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(block, bytes);
}

void free(void* block) {
    tbx::bench::given(block);
    __libc_free(block);
}

void* memalign(std::size_t alignment, std::size_t size) {
    void* block = __libc_memalign(alignment, size);
    tbx::bench::taken(block);
    return block;
}

void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }

int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    // Accepts powers of two no smaller than a pointer: 12 fails because 12 & 11 is 8. On failure
    // *out is left untouched.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* block = memalign(alignment, size);
    if (block == nullptr) return ENOMEM;
    *out = block;
    return 0;
}

void* valloc(std::size_t size) { return memalign(static_cast<std::size_t>(getpagesize()), size); }

void* pvalloc(std::size_t size) {
    const auto page = static_cast<std::size_t>(getpagesize());
    // Rounds up to whole pages: with 4096-byte pages, 5000 becomes 8192.
    return memalign(page, (size + page - 1) / page * page);
}

} // extern "C"
#endif
