// Fixed blocks for sample data. Only a channel slot allocates and releases them.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace tbx::platform {

// control; null when the block cannot be had (never throws, never aborts)
int16_t* allocateSampleBlock(uint64_t bytes) noexcept;
// control; the same, for a block that is filled by one read from a file starting at
// filePosition: a large block then starts at the same offset within a memory page as the
// position within a file page, where the OS copies from the file at full speed.
int16_t* allocateSampleBlock(uint64_t bytes, uint64_t filePosition) noexcept;
// control; block from allocateSampleBlock, or null
void releaseSampleBlock(int16_t* block) noexcept;

// While it lives, a helper thread asks the OS for the pages of the first `bytes` of a fresh
// block, front to back, so that a caller filling the block from the front finds them ready:
// the OS clears new pages beside the read instead of in the middle of it. Only a hint: the
// block's contents are never touched, and nothing is started for small blocks or when no
// thread can be had. The helper stops and is waited for when the object goes.
class SampleBlockPrefault {
  public:
    // control
    SampleBlockPrefault(int16_t* block, uint64_t bytes) noexcept;
    // control; before the block is released
    ~SampleBlockPrefault();

    SampleBlockPrefault(const SampleBlockPrefault&) = delete;
    SampleBlockPrefault& operator=(const SampleBlockPrefault&) = delete;

  private:
    std::atomic<bool> stop_{false};
    std::thread helper_;
};

} // namespace tbx::platform
