// How long single calls took, for the benchmarks that care about the worst call rather
// than the mean: the times of many calls, then their median, a high quantile and the
// longest.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace tbx::bench {

class CallTimes {
  public:
    // Room for `calls` times, so that timing a call never allocates.
    explicit CallTimes(std::size_t calls) { micros_.reserve(calls); }

    template <class Call> void time(Call&& call) {
        const auto start = std::chrono::steady_clock::now();
        call();
        const auto end = std::chrono::steady_clock::now();
        record(std::chrono::duration<double, std::micro>(end - start).count());
    }

    // A time taken elsewhere (another thread's, handed over once it stopped), in µs.
    void record(double micros) {
        micros_.push_back(micros);
        sorted_ = false;
    }
    std::size_t count() const { return micros_.size(); }

    // The time that `fraction` of the calls did not exceed (nearest rank), in µs.
    double quantile(double fraction) {
        if (micros_.empty()) return 0.0;
        sort();
        const auto rank = static_cast<std::size_t>(fraction * static_cast<double>(micros_.size()));
        return micros_[std::min(rank, micros_.size() - 1)];
    }
    double median() { return quantile(0.5); }
    double longest() { return quantile(1.0); }

  private:
    void sort() {
        if (!sorted_) std::sort(micros_.begin(), micros_.end());
        sorted_ = true;
    }

    std::vector<double> micros_;
    bool sorted_ = true;
};

} // namespace tbx::bench
