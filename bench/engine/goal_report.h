// The console's report of a benchmark run with, at its end, each goal's ratio of
// two cases: the ratio of their medians over the run's repetitions, and how far the
// ratio of the two cases' same repetitions ranged.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace tbx::bench {

struct Goal {
    enum class Kind { atLeast, atMost, reference }; // reference: shown, not judged
    std::string what;                               // the row's label
    std::string slower;                             // the case expected to take longer
    std::string faster;                             // the case expected to be quicker
    Kind kind;
    double limit = 0; // for slower / faster
};

class GoalReport : public benchmark::ConsoleReporter {
  public:
    // `counter` is the user counter the cases are compared by.
    GoalReport(std::string counter, std::vector<Goal> goals);

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

  private:
    struct Values {
        std::map<int64_t, double> byRepetition;
        double reportedMedian = 0; // when only the aggregates are reported
    };

    std::string counter_;
    std::vector<Goal> goals_;
    std::map<std::string, Values> values_;
};

} // namespace tbx::bench
