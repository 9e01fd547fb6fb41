// A one-line progress bar on standard error, drawn only when that is a terminal.
#pragma once

#include <chrono>
#include <cstdint>

namespace tbx::render {

class ProgressBar {
  public:
    // Draws nothing unless standard error is a terminal.
    ProgressBar();
    // Clears the line if anything was drawn.
    ~ProgressBar();

    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // At most about ten redraws a second.
    void show(int64_t done, int64_t expected, int sampleRate);
    void clear();

  private:
    bool enabled_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point last_{};
};

} // namespace tbx::render
