// Tells a control thread when the audio thread has left the call it may be in.
//
// Sample memory is swapped without a lock: a writer first retires the slot's data
// (clears loaded, bumps the slot's generation), then waits here until no audio call
// that could have seen the old data is still running, and only then frees or
// rewrites it. Audio calls that start later see the new generation and leave the
// old data alone. The audio thread itself never waits; a writer waits at most for
// the remainder of one audio call. The audio calls of one instance do not overlap:
// hosts make them one after the other on their audio thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace tbx {

class AudioEpoch {
  public:
    // audio: first thing in every audio call. Odd while inside one.
    void enter() noexcept { counter_.fetch_add(1, std::memory_order_seq_cst); }
    // audio: last thing in every audio call.
    void leave() noexcept { counter_.fetch_add(1, std::memory_order_release); }

    // control, after retiring data: returns once every audio call that began before
    // the retirement has ended.
    void waitForBoundary() const noexcept {
        const uint64_t seen = counter_.load(std::memory_order_seq_cst);
        if ((seen & 1) == 0) return;
        while (counter_.load(std::memory_order_acquire) == seen)
            std::this_thread::yield();
    }

  private:
    std::atomic<uint64_t> counter_{0};
};

// audio: marks one audio call from its first statement to its return.
class AudioCallScope {
  public:
    explicit AudioCallScope(AudioEpoch& epoch) noexcept : epoch_(epoch) { epoch_.enter(); }
    ~AudioCallScope() { epoch_.leave(); }
    AudioCallScope(const AudioCallScope&) = delete;
    AudioCallScope& operator=(const AudioCallScope&) = delete;

  private:
    AudioEpoch& epoch_;
};

} // namespace tbx
