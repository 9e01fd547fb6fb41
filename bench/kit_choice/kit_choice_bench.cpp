// Choosing the largest Debian drum kit in the editor at a 48 kHz host: from the press on the
// folder button until every channel sounds, its files converted into a fresh folder each
// time, against tbx-kit import of the same kit at the same rate, the two alternated; the same
// kit chosen again with its converted files there, against a first load; and meanwhile the
// longest GUI call and the audio calls against their block's budget.
#include "bench/kit_choice/kit_choice_session.h"
#include "bench/kits/child_process.h"
#include "bench/support/scratch_registry.h"
#include "kits/conversion_cache.h"
#include "kits/sound_preparation.h"
#include "platform/dialogs/message_box.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using tbx::bench::CallTimes;
using tbx::bench::KitChoiceSession;

constexpr const char* kLargestDebianKit =
    "/usr/share/hydrogen/data/drumkits/rumpf_kit_z01_h2/drumkit.xml";

// Of loads timed, at the least: a load lasts some 5 blocks, so it takes a hundred loads for
// the audio calls' p99.9 to rest on some 500 calls.
constexpr double kMinSeconds = 5.0;

// The loader tells what a kit left out once a load: kept off the screen and the report, the
// first one shown at the end.
struct Messages {
    std::mutex mutex;
    int count = 0;
    std::string first;
};
Messages messages;

void keepMessage(void*, const char* caption, const char* text) {
    std::lock_guard<std::mutex> lock(messages.mutex);
    if (messages.count++ == 0) messages.first = std::string(caption) + ": " + text;
}

struct Setting {
    std::string kit;
    std::string tool; // tbx-kit
    std::string scratch;
    tbx::PlannedKit plan;
    std::string whyNot; // set when the benchmark cannot run
};

// TBX_BENCH_KIT names another kit, TBX_KIT_TOOL another tbx-kit.
Setting findSetting(const std::string& scratch) {
    Setting setting;
    setting.scratch = scratch;
    const char* kit = std::getenv("TBX_BENCH_KIT");
    setting.kit = kit != nullptr ? kit : kLargestDebianKit;
    const char* tool = std::getenv("TBX_KIT_TOOL");
    setting.tool = tool != nullptr ? tool : TBX_KIT_TOOL;
    std::error_code error;
    if (!fs::exists(setting.kit, error)) {
        setting.whyNot = setting.kit + " is not there (Debian's hydrogen-drumkits)";
        return setting;
    }
    if (!fs::exists(setting.tool, error)) {
        setting.whyNot = setting.tool + " is not there (build the target tbx-kit)";
        return setting;
    }
    setting.plan = tbx::kits::KitSoundPreparer().readKit(setting.kit);
    if (!setting.plan.read || setting.plan.channels.empty()) {
        setting.whyNot = setting.kit + " gives no channels: " + setting.plan.failure.text;
        return setting;
    }
    // Read once, so that both sides find the kit in the page cache.
    for (const tbx::PlannedKitChannel& channel : setting.plan.channels) {
        std::ifstream in(channel.source, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        benchmark::DoNotOptimize(bytes.data());
    }
    return setting;
}

void emptyConvertedFolder() {
    std::error_code ignored;
    fs::remove_all(tbx::kits::convertedFolder(), ignored);
}

// What the loads of one kind added up to.
struct LoadTotals {
    int loads = 0;
    double seconds = 0;
    double loaderCpuSeconds = 0;
    CallTimes gui{1 << 16};
    CallTimes audio{1 << 20};
    int64_t audioCalls = 0;
    double voiceSum = 0;

    void add(const KitChoiceSession::Load& load) {
        ++loads;
        seconds += load.seconds;
        loaderCpuSeconds += load.loaderCpuSeconds;
        for (const double micros : load.audio.callMicros)
            audio.record(micros);
        audioCalls += load.audio.calls;
        voiceSum += load.audio.voiceSum;
    }
    // The longest GUI call and the audio calls against their budget, for the report.
    void report(benchmark::State& state) {
        state.counters["gui_longest_ms"] = gui.longest() / 1e3;
        state.counters["gui_median_us"] = gui.median();
        state.counters["gui_p99_ms"] = gui.quantile(0.99) / 1e3;
        state.counters["gui_calls"] = static_cast<double>(gui.count());
        state.counters["audio_median_us"] = audio.median();
        state.counters["audio_p99.9_pct"] =
            100.0 * audio.quantile(0.999) / tbx::bench::kBlockBudgetMicros;
        state.counters["audio_longest_pct"] =
            100.0 * audio.longest() / tbx::bench::kBlockBudgetMicros;
        state.counters["audio_calls"] = static_cast<double>(audio.count());
        state.counters["voices_mean"] =
            audioCalls == 0 ? 0.0 : voiceSum / static_cast<double>(audioCalls);
        state.counters["loader_cpu_ms"] = 1e3 * loaderCpuSeconds / loads;
    }
};

// One choice of the kit; false, with the benchmark skipped, on a failure.
bool chooseKit(benchmark::State& state, KitChoiceSession& session, const Setting& setting,
               LoadTotals& totals) {
    const KitChoiceSession::Load load = session.choose(setting.kit, setting.plan, totals.gui);
    if (!load.complete) {
        state.SkipWithError(load.failure.c_str());
        return false;
    }
    totals.add(load);
    return true;
}

struct ImportTotals {
    int imports = 0;
    double seconds = 0;
    double cpuSeconds = 0;
};

// tbx-kit import of the kit into a folder of its own, run as a user runs it.
bool importKit(benchmark::State& state, const Setting& setting, ImportTotals& totals) {
    const std::string folder = setting.scratch + "/imported";
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    const auto start = std::chrono::steady_clock::now();
    const tbx::bench::ChildRun run =
        tbx::bench::runChild({setting.tool, "import", setting.kit, "-o", folder, "--rate",
                              std::to_string(tbx::bench::kHostRate)},
                             "/dev/null");
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!run.started || run.exitStatus != 0) {
        const std::string why =
            "tbx-kit import failed: " +
            (run.started ? "exit status " + std::to_string(run.exitStatus) : run.error);
        state.SkipWithError(why.c_str());
        return false;
    }
    ++totals.imports;
    totals.seconds += seconds;
    totals.cpuSeconds += run.cpuSeconds;
    return true;
}

// The kit chosen with its converted files removed first, against tbx-kit import; which of
// the two goes first alternates, so that both meet the same load.
void ChooseKitConverting(benchmark::State& state, KitChoiceSession* session,
                         const Setting* setting) {
    LoadTotals loads;
    ImportTotals imports;
    {
        // Each choice replaces the kit the one before loaded, this one's first.
        LoadTotals warmUp;
        if (!chooseKit(state, *session, *setting, warmUp)) return;
    }
    bool importFirst = false;
    for (auto _ : state) {
        if (importFirst && !importKit(state, *setting, imports)) return;
        emptyConvertedFolder();
        const double before = loads.seconds;
        if (!chooseKit(state, *session, *setting, loads)) return;
        if (!importFirst && !importKit(state, *setting, imports)) return;
        importFirst = !importFirst;
        state.SetIterationTime(loads.seconds - before);
    }
    state.counters["channels"] = static_cast<double>(setting->plan.channels.size());
    state.counters["load_ms"] = 1e3 * loads.seconds / loads.loads;
    state.counters["import_ms"] = 1e3 * imports.seconds / imports.imports;
    state.counters["load_over_import"] = loads.seconds / imports.seconds;
    state.counters["import_cpu_ms"] = 1e3 * imports.cpuSeconds / imports.imports;
    loads.report(state);
}

// The kit chosen again with its converted files there, against a first load in the same
// iteration (the order alternates: a first load then a reload, or a reload of the files the
// last iteration's first load left, then a first load).
void ChooseKitCached(benchmark::State& state, KitChoiceSession* session, const Setting* setting) {
    LoadTotals firsts, reloads;
    emptyConvertedFolder();
    {
        // The converted files, and a kit in the channels for each choice to replace.
        LoadTotals warmUp;
        if (!chooseKit(state, *session, *setting, warmUp)) return;
    }
    bool reloadFirst = true;
    for (auto _ : state) {
        const double before = reloads.seconds;
        if (reloadFirst && !chooseKit(state, *session, *setting, reloads)) return;
        emptyConvertedFolder();
        if (!chooseKit(state, *session, *setting, firsts)) return;
        if (!reloadFirst && !chooseKit(state, *session, *setting, reloads)) return;
        reloadFirst = !reloadFirst;
        state.SetIterationTime(reloads.seconds - before);
    }
    state.counters["channels"] = static_cast<double>(setting->plan.channels.size());
    state.counters["reload_ms"] = 1e3 * reloads.seconds / reloads.loads;
    state.counters["first_load_ms"] = 1e3 * firsts.seconds / firsts.loads;
    state.counters["reload_over_first"] = reloads.seconds / firsts.seconds;
    reloads.report(state);
}

void Skipped(benchmark::State& state, const std::string* why) {
    state.SkipWithError(why->c_str());
    for (auto _ : state) {
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    tbx::platform::setMessageSink(&keepMessage, nullptr);
    {
        const tbx::bench::ScratchRegistry scratch("tbx-kit-choice-");
        if (scratch.folder().empty()) return 1;
        const Setting setting = findSetting(scratch.folder());
        std::unique_ptr<KitChoiceSession> session;
        if (setting.whyNot.empty()) session = KitChoiceSession::make();
        if (!setting.whyNot.empty() || session == nullptr) {
            const std::string why =
                setting.whyNot.empty() ? "the editor's window did not open" : setting.whyNot;
            for (const char* name : {"chooseKit/converting", "chooseKit/cached"})
                benchmark::RegisterBenchmark(name, Skipped, &why);
            benchmark::RunSpecifiedBenchmarks();
        } else {
            benchmark::RegisterBenchmark("chooseKit/converting", ChooseKitConverting, session.get(),
                                         &setting)
                ->UseManualTime()
                ->MinTime(kMinSeconds)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark("chooseKit/cached", ChooseKitCached, session.get(),
                                         &setting)
                ->UseManualTime()
                ->MinTime(kMinSeconds)
                ->Unit(benchmark::kMillisecond);
            benchmark::RunSpecifiedBenchmarks();
        }
        session.reset();
    }
    std::lock_guard<std::mutex> lock(messages.mutex);
    if (messages.count > 0)
        std::fprintf(stderr, "%d messages while loading, the first beginning: %s\n", messages.count,
                     messages.first.substr(0, messages.first.find('\n')).c_str());
    benchmark::Shutdown();
    return 0;
}
