// What playing the same files twice costs, through the built VST 2 binary as one host holds
// it: the resident memory a second instance of a 48-file kit adds and what a second channel
// given a file another already plays adds, the time a kit another instance holds takes to load
// against its first load, and the audio calls of one instance while another loads the kit and
// closes, over and over. Each figure is a ratio of one run, set against its goal at the end.
#include "bench/shared_blocks/paced_plugin_thread.h"
#include "bench/shared_blocks/plugin_rig.h"
#include "bench/support/background_loop.h"
#include "bench/support/call_times.h"
#include "bench/support/scratch_registry.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

namespace {

using tbx::bench::RigInstance;
using tbx::bench::StoredFiles;

// 10 s at 44.1 kHz a channel, 1.76 MB; 84.7 MB for the kit.
constexpr uint32_t kKitFrames = 10 * tbx::bench::kRigRate;
// The 32 MiB file of the report that asked for sharing.
constexpr uint32_t kLargeFileFrames = 8u << 20;
// Rounds of the load case after one round untimed (the registry's and the library's first use).
constexpr int kLoadRounds = 8;
constexpr double kAudioSeconds = 4.0;

constexpr double kMB = 1e6;

struct Setting {
    std::shared_ptr<tbx::host::PluginLibrary> library;
    StoredFiles kit;   // one file a channel
    StoredFiles large; // one file, for two channels
};

// Each figure of every repetition, by name, for the goal table.
std::map<std::string, std::vector<double>> figures;

void keep(benchmark::State& state, const std::string& name, double value) {
    state.counters[name] = value;
    figures[name].push_back(value);
}

std::vector<int32_t> allChannels() {
    std::vector<int32_t> channels(tbx::kNumChannels);
    std::iota(channels.begin(), channels.end(), 0);
    return channels;
}

// control: made, given `ids`, loaded and played through; null after a message.
std::unique_ptr<RigInstance> loadedInstance(const Setting& setting, const std::vector<int32_t>& ids,
                                            const std::vector<int32_t>& channels, uint32_t frames) {
    std::unique_ptr<RigInstance> rig = RigInstance::make(setting.library);
    if (rig == nullptr) return nullptr;
    rig->setSamples(ids);
    rig->load();
    rig->playThrough(channels, frames);
    if (!rig->sounded()) {
        std::fprintf(stderr, "the instance did not sound once loaded\n");
        return nullptr;
    }
    return rig;
}

// Resident memory before and after each of two instances is made, loaded with the kit and has
// played every channel's sample to its end, so that every page either holds is touched as
// playing touches it; then an instance made and switched on without samples, for what an
// instance costs of its own.
void SecondInstanceMemory(benchmark::State& state, const Setting* setting) {
    const double kitBytes = static_cast<double>(setting->kit.dataBytes()) * tbx::kNumChannels;
    for (auto _ : state) {
        const uint64_t before = tbx::bench::residentBytes();
        auto first = loadedInstance(*setting, setting->kit.ids, allChannels(), kKitFrames);
        const uint64_t withFirst = tbx::bench::residentBytes();
        auto second = loadedInstance(*setting, setting->kit.ids, allChannels(), kKitFrames);
        const uint64_t withSecond = tbx::bench::residentBytes();
        auto bare = RigInstance::make(setting->library);
        const uint64_t withBare = tbx::bench::residentBytes();
        if (first == nullptr || second == nullptr || bare == nullptr || before == 0) {
            state.SkipWithError("an instance did not load, or no resident memory");
            return;
        }
        const double secondAdds = static_cast<double>(withSecond) - static_cast<double>(withFirst);
        keep(state, "kit_MB", kitBytes / kMB);
        keep(state, "first_adds_MB", (static_cast<double>(withFirst) - before) / kMB);
        keep(state, "second_adds_MB", secondAdds / kMB);
        keep(state, "second_over_kit", secondAdds / kitBytes);
        keep(state, "bare_instance_MB", (static_cast<double>(withBare) - withSecond) / kMB);
    }
}

// Resident memory of one instance whose first channel plays the large file, then with its
// second channel given the same file too: both loaded by a program switch and played through.
void SecondChannelMemory(benchmark::State& state, const Setting* setting) {
    const int32_t id = setting->large.ids[0];
    const double fileBytes = static_cast<double>(setting->large.dataBytes());
    for (auto _ : state) {
        auto rig = loadedInstance(*setting, {id}, {0}, kLargeFileFrames);
        if (rig == nullptr) {
            state.SkipWithError("the instance did not load");
            return;
        }
        const uint64_t oneChannel = tbx::bench::residentBytes();
        rig->setSamples({id, id});
        rig->load();
        rig->playThrough({0, 1}, kLargeFileFrames);
        const uint64_t twoChannels = tbx::bench::residentBytes();
        const double adds = static_cast<double>(twoChannels) - static_cast<double>(oneChannel);
        keep(state, "file_MB", fileBytes / kMB);
        keep(state, "second_channel_adds_MB", adds / kMB);
        keep(state, "second_channel_over_file", adds / fileBytes);
    }
}

// The kit's first load, by an instance while no other holds it, against the same kit's load by
// a second instance while the first still holds it; the files in the page cache throughout.
// Only the program switch that loads is timed; both instances close at the end of a round.
// Large allocations are fresh mappings (mapLargeAllocationsFresh) and the free heap goes back
// to the system before each load: else the first load of a round could fill the blocks the
// round before freed, already in memory, and the second fresh pages.
void HeldKitLoad(benchmark::State& state, const Setting* setting) {
    auto timedLoad = [&](RigInstance& rig) {
        rig.setSamples(setting->kit.ids);
        tbx::bench::returnFreeHeap();
        const auto start = std::chrono::steady_clock::now();
        rig.load();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    };
    std::vector<double> firsts, seconds, ratios;
    for (auto _ : state) {
        for (int round = -1; round < kLoadRounds; ++round) {
            auto first = RigInstance::make(setting->library);
            auto second = RigInstance::make(setting->library);
            if (first == nullptr || second == nullptr) {
                state.SkipWithError("the plug-in refused an instance");
                return;
            }
            const double firstMs = timedLoad(*first);
            const double secondMs = timedLoad(*second);
            if (round < 0) continue;
            firsts.push_back(firstMs);
            seconds.push_back(secondMs);
            ratios.push_back(secondMs / firstMs);
        }
    }
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    keep(state, "first_load_ms", median(firsts));
    keep(state, "held_load_ms", median(seconds));
    keep(state, "held_over_first", median(ratios));
}

// One instance holding the kit plays it on a paced audio thread, a note on every channel each
// block, while another thread makes a second instance, loads the same kit into it and closes
// it, over and over; or only sleeps, for the same calls with nothing else under way.
void AudioCallWhileSharing(benchmark::State& state, const Setting* setting, bool sharing) {
    auto played = loadedInstance(*setting, setting->kit.ids, allChannels(), kKitFrames);
    if (played == nullptr) {
        state.SkipWithError("the played instance did not load");
        return;
    }
    std::vector<int32_t> notes;
    for (int32_t c = 0; c < tbx::kNumChannels; ++c)
        notes.push_back(tbx::bench::noteOfChannel(c));
    const auto room =
        static_cast<std::size_t>(2 * kAudioSeconds * 1e6 / tbx::bench::kRigBudgetMicros);
    for (auto _ : state) {
        tbx::bench::PacedPluginThread::Figures calls;
        int64_t rounds = 0;
        {
            tbx::bench::PacedPluginThread audio(played->plugin, notes, room);
            tbx::bench::BackgroundLoop other([&] {
                if (!sharing) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    return;
                }
                auto visitor = RigInstance::make(setting->library);
                if (visitor == nullptr) return;
                visitor->setSamples(setting->kit.ids);
                visitor->load();
            });
            std::this_thread::sleep_for(std::chrono::duration<double>(kAudioSeconds));
            rounds = other.rounds();
            calls = audio.stop();
        }
        tbx::bench::CallTimes times(calls.callMicros.size());
        for (double micros : calls.callMicros)
            times.record(micros);
        const std::string side = sharing ? "sharing_" : "idle_";
        keep(state, side + "median_us", times.median());
        keep(state, side + "p99.9_pct",
             100.0 * times.quantile(0.999) / tbx::bench::kRigBudgetMicros);
        keep(state, side + "longest_pct", 100.0 * times.longest() / tbx::bench::kRigBudgetMicros);
        state.counters["calls"] = static_cast<double>(calls.calls);
        state.counters["silent_calls"] = static_cast<double>(calls.silentCalls);
        if (sharing) state.counters["loads"] = static_cast<double>(rounds);
    }
}

struct Goal {
    const char* what;
    const char* figure;
    double most; // the figure may be at most this
};

// Each goal's figure: median over the repetitions, the lowest and highest, and whether the
// median meets it.
void reportGoals() {
    const Goal goals[] = {
        {"second instance of the kit, resident memory added / the kit's size", "second_over_kit",
         0.02},
        {"second channel on the same file, resident memory added / the file's size",
         "second_channel_over_file", 0.01},
        {"load of a kit another instance holds / its first load", "held_over_first", 0.05},
        {"audio call while another instance loads and closes, p99.9 % of the budget",
         "sharing_p99.9_pct", 5.0},
    };
    std::printf("\n%-78s %9s %19s  %s\n", "goal", "median", "range", "");
    for (const Goal& goal : goals) {
        auto found = figures.find(goal.figure);
        if (found == figures.end() || found->second.empty()) {
            std::printf("%-78s %9s %19s  not measured\n", goal.what, "-", "-");
            continue;
        }
        std::vector<double> values = found->second;
        std::sort(values.begin(), values.end());
        const double median = values[values.size() / 2];
        char range[64];
        std::snprintf(range, sizeof range, "%.4f-%.4f", values.front(), values.back());
        std::printf("%-78s %9.4f %19s  at most %g: %s\n", goal.what, median, range, goal.most,
                    median <= goal.most ? "met" : "NOT met");
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    tbx::bench::mapLargeAllocationsFresh();
    int status = 0;
    {
        const tbx::bench::ScratchRegistry scratch("tbx-shared-blocks-");
        if (scratch.folder().empty()) return 1;
        Setting setting;
        setting.library = tbx::bench::openPlugin();
        setting.kit =
            tbx::bench::writeFiles(scratch.folder(), "kit", tbx::kNumChannels, kKitFrames);
        setting.large = tbx::bench::writeFiles(scratch.folder(), "large", 1, kLargeFileFrames);
        if (setting.library == nullptr || setting.kit.ids.empty() || setting.large.ids.empty()) {
            status = 1;
        } else {
            auto once = [](benchmark::internal::Benchmark* b) {
                b->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
            };
            once(benchmark::RegisterBenchmark("memory/secondInstance", SecondInstanceMemory,
                                              &setting));
            once(benchmark::RegisterBenchmark("memory/secondChannel", SecondChannelMemory,
                                              &setting));
            once(benchmark::RegisterBenchmark("load/heldKit", HeldKitLoad, &setting));
            once(benchmark::RegisterBenchmark("audioCall/idle", AudioCallWhileSharing, &setting,
                                              false));
            once(benchmark::RegisterBenchmark("audioCall/sharing", AudioCallWhileSharing, &setting,
                                              true));
            benchmark::RunSpecifiedBenchmarks();
            reportGoals();
        }
    }
    benchmark::Shutdown();
    return status;
}
