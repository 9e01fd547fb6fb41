// Work another thread does over and over while a benchmark times the audio thread: a
// loader, a program switch, or nothing but short sleeps.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <utility>

namespace tbx::bench {

class BackgroundLoop {
  public:
    // Starts the thread; it runs `round` until the loop is destroyed.
    explicit BackgroundLoop(std::function<void()> round)
        : round_(std::move(round)), thread_([this] {
              while (!stop_.load(std::memory_order_relaxed)) {
                  round_();
                  rounds_.fetch_add(1, std::memory_order_relaxed);
              }
          }) {}
    BackgroundLoop(const BackgroundLoop&) = delete;
    BackgroundLoop& operator=(const BackgroundLoop&) = delete;
    // Waits for the round under way to end.
    ~BackgroundLoop() {
        stop_.store(true, std::memory_order_relaxed);
        thread_.join();
    }

    // Rounds finished so far.
    int64_t rounds() const { return rounds_.load(std::memory_order_relaxed); }

  private:
    std::function<void()> round_;
    std::atomic<bool> stop_{false};
    std::atomic<int64_t> rounds_{0};
    std::thread thread_; // last: it starts once the members it uses exist
};

} // namespace tbx::bench
