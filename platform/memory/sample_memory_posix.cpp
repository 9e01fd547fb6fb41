#include "platform/memory/sample_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace tbx::platform {
namespace {

// Stands just before the values of every block, at whatever alignment they have.
struct BlockHeader {
    uint64_t mappedBytes; // length of the mapping that holds the block; 0 for a heap block
    uint64_t offset;      // from the start of the allocation to the values
};

// Heap blocks end exactly where their values end, so the sanitizers see any overrun.
constexpr uint64_t kHeapOffset = 64;
constexpr uint64_t kMappedOffset = 64; // keeps the values 64-byte aligned

// Large blocks are mapped on their own and aligned to the huge-page size: a fresh 4 KiB page
// costs a fault each, which for a sample of hundreds of megabytes takes longer than reading it.
constexpr uint64_t kHugePage = uint64_t{2} << 20;
constexpr uint64_t kMappedFrom = kHugePage;
// Below this, starting a thread costs more than the faults it saves.
constexpr uint64_t kPrefaultFrom = uint64_t{8} << 20;

uint64_t pageSize() { return static_cast<uint64_t>(::sysconf(_SC_PAGESIZE)); }

uint64_t roundUp(uint64_t value, uint64_t step) { return (value + step - 1) / step * step; }

BlockHeader headerOf(const int16_t* block) {
    BlockHeader header;
    std::memcpy(&header, reinterpret_cast<const unsigned char*>(block) - sizeof header,
                sizeof header);
    return header;
}

void setHeader(int16_t* block, const BlockHeader& header) {
    std::memcpy(reinterpret_cast<unsigned char*>(block) - sizeof header, &header, sizeof header);
}

unsigned char* startOf(int16_t* block) {
    return reinterpret_cast<unsigned char*>(block) - headerOf(block).offset;
}

void* mapAligned(uint64_t length) {
    void* raw = ::mmap(nullptr, static_cast<size_t>(length + kHugePage), PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    // Keep the huge-page-aligned stretch, give back the rest of the reservation.
    const auto base = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = roundUp(base, kHugePage);
    if (aligned > base) ::munmap(raw, aligned - base);
    const uintptr_t tail = aligned + length;
    const uintptr_t rawEnd = base + length + kHugePage;
    if (rawEnd > tail) ::munmap(reinterpret_cast<void*>(tail), rawEnd - tail);
    void* start = reinterpret_cast<void*>(aligned);
    // Refused on kernels without transparent huge pages; the block then has small pages.
    ::madvise(start, static_cast<size_t>(length), MADV_HUGEPAGE);
    return start;
}

int16_t* allocate(uint64_t bytes, uint64_t mappedOffset) noexcept {
    if (bytes == 0 || bytes > std::numeric_limits<size_t>::max() - 2 * kHugePage -
                                  std::max(mappedOffset, kHeapOffset) - pageSize())
        return nullptr;
    unsigned char* start = nullptr;
    uint64_t offset = kHeapOffset;
    uint64_t mappedBytes = 0;
    if (bytes + kHeapOffset < kMappedFrom) {
        start = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(bytes + kHeapOffset)));
    } else {
        offset = mappedOffset;
        mappedBytes = roundUp(offset + bytes, pageSize());
        start = static_cast<unsigned char*>(mapAligned(mappedBytes));
    }
    if (start == nullptr) return nullptr;
    auto* block = reinterpret_cast<int16_t*>(start + offset);
    setHeader(block, BlockHeader{mappedBytes, offset});
    return block;
}

} // namespace

int16_t* allocateSampleBlock(uint64_t bytes) noexcept { return allocate(bytes, kMappedOffset); }

int16_t* allocateSampleBlock(uint64_t bytes, uint64_t filePosition) noexcept {
    // A copy whose destination runs a few bytes ahead of its source within a page is several
    // times slower on common processors; at the same offset it runs at full speed. Even,
    // so the values stay aligned, and past the header.
    const uint64_t page = pageSize();
    uint64_t offset = roundUp(filePosition % page, 2);
    if (offset < sizeof(BlockHeader)) offset += page;
    return allocate(bytes, offset);
}

void releaseSampleBlock(int16_t* block) noexcept {
    if (block == nullptr) return;
    const BlockHeader header = headerOf(block);
    if (header.mappedBytes == 0)
        std::free(startOf(block));
    else
        ::munmap(startOf(block), static_cast<size_t>(header.mappedBytes));
}

SampleBlockPrefault::SampleBlockPrefault(int16_t* block, uint64_t bytes) noexcept {
#ifdef MADV_POPULATE_WRITE
    if (block == nullptr || bytes < kPrefaultFrom) return;
    const BlockHeader header = headerOf(block);
    if (header.mappedBytes == 0) return;
    unsigned char* start = startOf(block);
    const uint64_t length =
        std::min(header.mappedBytes, roundUp(header.offset + bytes, pageSize()));
    try {
        helper_ = std::thread([this, start, length] {
            // Populating only maps pages in, as a write fault would; it never changes contents,
            // so it may run behind the caller's writes as well as ahead of them.
            for (uint64_t at = 0; at < length; at += kHugePage) {
                if (stop_.load(std::memory_order_relaxed)) return;
                const uint64_t step = std::min(kHugePage, length - at);
                if (::madvise(start + at, static_cast<size_t>(step), MADV_POPULATE_WRITE) != 0)
                    return;
            }
        });
    } catch (...) {
        // No thread: the caller's own writes fault the pages in.
    }
#else
    (void)block;
    (void)bytes;
#endif
}

SampleBlockPrefault::~SampleBlockPrefault() {
    stop_.store(true, std::memory_order_relaxed);
    if (helper_.joinable()) helper_.join();
}

} // namespace tbx::platform
