/*
 * Gathers one counter from the runs as they are reported, then prints each goal's two medians,
 * their ratio and a verdict once the benchmarks have finished. ReportRuns fills values_ by case
 * name and still hands the runs to the ordinary console report; Finalize only reads what was
 * gathered. The names in a goal must equal the registered case names exactly, because a goal with
 * either case missing, filtered out for instance, gets no row.
 */
#include "bench/engine/goal_report.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace tbx::bench {
namespace {

// Takes a copy because it sorts. The list must not be empty, or n / 2 - 1 would wrap; medianOf
// checks that first. For 2, 9, 4, 1 the result is (2 + 4) / 2 = 3.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

GoalReport::GoalReport(std::string counter, std::vector<Goal> goals)
    : counter_(std::move(counter)), goals_(std::move(goals)) {}

void GoalReport::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        if (run.error_occurred) continue;
        const auto value = run.counters.find(counter_);
        if (value == run.counters.end()) continue;
        // Repetitions of one case share its function name, so they meet in one entry.
        Values& values = values_[run.run_name.function_name];
        if (run.run_type == Run::RT_Iteration)
            values.byRepetition[run.repetition_index] = value->second.value;
        else if (run.aggregate_name == "median")
            values.reportedMedian = value->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
}

void GoalReport::Finalize() {
    ConsoleReporter::Finalize();
    auto medianOf = [](const Values& v) {
        if (v.byRepetition.empty()) return v.reportedMedian;
        std::vector<double> all;
        for (const auto& [repetition, value] : v.byRepetition)
            all.push_back(value);
        return median(all);
    };
    bool header = false;
    for (const Goal& goal : goals_) {
        const auto slower = values_.find(goal.slower);
        const auto faster = values_.find(goal.faster);
        if (slower == values_.end() || faster == values_.end()) continue;
        const double slowerMedian = medianOf(slower->second);
        const double fasterMedian = medianOf(faster->second);
        // A case that never got a median still holds 0, which must not become the divisor.
        if (fasterMedian <= 0) continue;
        // The ratio of each repetition of one case to the same repetition of the other.
        double low = 0;
        double high = 0;
        for (const auto& [repetition, value] : slower->second.byRepetition) {
            const auto other = faster->second.byRepetition.find(repetition);
            if (other == faster->second.byRepetition.end() || other->second <= 0) continue;
            // With 6, 8, 10 against 2, 4, 5 the medians give 8 / 4 = 2.00x, and the pairs give 3,
            // 2 and 2, shown as 2.00-3.00.
            const double r = value / other->second;
            low = low == 0 ? r : std::min(low, r);
            high = std::max(high, r);
        }
        if (!header) {
            std::printf("\nMedians of %s, their ratio and the range of the repetitions' ratios:\n",
                        counter_.c_str());
            std::printf("%-58s %7s %7s %7s %13s  %s\n", "", "slower", "faster", "ratio", "range",
                        "goal");
            header = true;
        }
        const double ratio = slowerMedian / fasterMedian;
        char range[32] = "";
        // Without repetitions' values there are no pairs, so high stays 0 and the column is blank.
        if (high > 0) std::snprintf(range, sizeof range, "%.2f-%.2f", low, high);
        std::printf("%-58s %7.4f %7.4f %6.2fx %13s", goal.what.c_str(), slowerMedian, fasterMedian,
                    ratio, range);
        switch (goal.kind) {
        // The verdict takes the unrounded ratio: 2.996 prints as 3.00x yet misses a goal of 3.
        case Goal::Kind::atLeast:
            std::printf("  at least %.2fx: %s\n", goal.limit,
                        ratio >= goal.limit ? "met" : "NOT MET");
            break;
        case Goal::Kind::atMost:
            std::printf("  at most %.2fx: %s\n", goal.limit,
                        ratio <= goal.limit ? "met" : "NOT MET");
            break;
        case Goal::Kind::reference: std::printf("\n"); break;
        }
    }
    std::fflush(stdout);
}

} // namespace tbx::bench
