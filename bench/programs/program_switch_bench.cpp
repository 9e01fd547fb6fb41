// A program switch that reloads 48 channels of 1 MiB WAV files, and a host's restore of
// the same 48 sample ids by parameter calls, against the limit: reading the same 48 files
// into buffers that are already in memory. Beside them, what a sample id's parameter call
// costs the host against a volume change, and the longest audio call while another thread
// loads. The files sit in TMPDIR and are read once before timing, so the page cache holds
// them; the synth's registry lives in the same scratch folder.
#include "bench/support/messages_on_standard_error.h"
#include "bench/support/read_limit.h"
#include "bench/support/scratch_registry.h"
#include "bench/support/wav_files.h"
#include "samples/sample_registry.h"
#include "shell/tamborix_synth.h"
#include "tests/support/quiet_host.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using tbx::bench::ReadFilesIntoMemory;
using tbx::bench::totalSize;

constexpr uint32_t kDataBytes = 1 << 20; // 262144 stereo 16-bit frames
constexpr int32_t kChannels = tbx::kNumChannels;

int32_t sampleIdParam(int32_t channel) { return tbx::kNumChannels * 6 + channel; }

// The whole switch: voices stopped, every channel released, its path looked up in the
// registry and its file loaded again.
void SwitchProgram(benchmark::State& state, tbx::TamborixSynth* synth,
                   const std::vector<std::string>& paths) {
    for (auto _ : state) {
        synth->setProgram(0);
        benchmark::DoNotOptimize(synth->instrument.engine.slots[kChannels - 1].sampleData);
    }
    for (const tbx::SampleSlot& slot : synth->instrument.engine.slots)
        if (!slot.loaded.load()) state.SkipWithError("a channel did not load");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * totalSize(paths)));
}

// A host's restore: the 48 sample ids set by parameter calls, then the wait until the
// plug-in's loader has loaded them all. Over a loaded kit, as the switch reloads one: each
// round sets the other of two id sets naming the same files (spelt two ways), so every
// channel loads. Into empty channels, as in a fresh instance: the blocks are then new
// memory the system must give, a cost the reuse over a loaded kit does not have.
void RestoreByParameters(benchmark::State& state, tbx::TamborixSynth* synth,
                         const std::vector<int32_t>* idSets, bool intoEmptyChannels,
                         const std::vector<std::string>& paths) {
    int round = 0;
    for (auto _ : state) {
        if (intoEmptyChannels) {
            state.PauseTiming();
            for (int32_t c = 0; c < kChannels; ++c)
                synth->setParameter(sampleIdParam(c), -1.0f);
            synth->instrument.loader.settle();
            state.ResumeTiming();
        }
        const std::vector<int32_t>& ids = idSets[++round % 2];
        for (int32_t c = 0; c < kChannels; ++c)
            synth->setParameter(sampleIdParam(c), static_cast<float>(ids[c]));
        synth->instrument.loader.settle();
    }
    for (const tbx::SampleSlot& slot : synth->instrument.engine.slots)
        if (!slot.loaded.load()) state.SkipWithError("a channel did not load");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * totalSize(paths)));
}

// What the host's thread pays for one parameter call: a volume; a sample id while the
// loader is busy (it holds nothing but the wish); a sample id that wakes the idle loader
// each time (the id the channel holds: the loader finds nothing to do and sleeps again).
enum class Change { volume, sampleIdLoaderBusy, sampleIdWakingTheLoader };

void SetParameter(benchmark::State& state, tbx::TamborixSynth* synth, Change change,
                  const std::vector<int32_t>& ids) {
    std::unique_lock busy(synth->instrument.loader.channelLock(), std::defer_lock);
    if (change == Change::sampleIdLoaderBusy) busy.lock(); // as a long load would
    int32_t c = 0;
    for (auto _ : state) {
        if (change == Change::volume)
            synth->setParameter(c, c % 2 == 0 ? 0.5f : 0.75f);
        else
            synth->setParameter(sampleIdParam(c), static_cast<float>(ids[c]));
        c = c + 1 == kChannels ? 0 : c + 1;
    }
    if (busy.owns_lock()) busy.unlock();
    synth->instrument.loader.settle();
}

// The longest of 10,000 audio calls (events, then 512 frames with 64 voices sounding)
// while another thread restores sample ids by parameter calls, or switches programs, or
// nothing; against the block's real-time budget at 48 kHz.
enum class Loading { none, restore, programSwitch };

void AudioCallWhileLoading(benchmark::State& state, tbx::TamborixSynth* synth, Loading loading,
                           const std::vector<int32_t>& ids) {
    constexpr int32_t kFrames = 512;
    constexpr int kBlocks = 10000;
    constexpr double kBudgetMicroseconds = kFrames / 48000.0 * 1e6;
    std::vector<std::vector<float>> buffers(tbx::kNumOutputs, std::vector<float>(kFrames));
    std::vector<float*> outputs;
    for (std::vector<float>& buffer : buffers)
        outputs.push_back(buffer.data());
    // Notes on every channel's root, more than the pool holds, so all 64 voices sound.
    std::vector<VstMidiEvent> notes(kChannels);
    for (int32_t c = 0; c < kChannels; ++c) {
        notes[c].type = kVstMidiType;
        notes[c].byteSize = sizeof(VstMidiEvent);
        notes[c].deltaFrames = c * 7;
        notes[c].midiData[0] = static_cast<char>(0x90);
        notes[c].midiData[1] = static_cast<char>(36 + c);
        notes[c].midiData[2] = 100;
    }
    std::vector<VstEvent*> pointers;
    for (VstMidiEvent& note : notes)
        pointers.push_back(reinterpret_cast<VstEvent*>(&note));
    std::vector<std::max_align_t> storage(
        (offsetof(VstEvents, events) + pointers.size() * sizeof(VstEvent*)) /
            sizeof(std::max_align_t) +
        1);
    auto* list = reinterpret_cast<VstEvents*>(storage.data());
    list->numEvents = kChannels;
    std::copy(pointers.begin(), pointers.end(), list->events);

    for (auto _ : state) {
        std::atomic<bool> stop{false};
        std::thread loader([&] {
            for (uint32_t round = 0; !stop.load(std::memory_order_relaxed); ++round) {
                if (loading == Loading::programSwitch) {
                    synth->setProgram(0);
                } else if (loading == Loading::restore) {
                    // Every other round empties the channels, so that each round loads.
                    for (int32_t c = 0; c < kChannels; ++c)
                        synth->setParameter(sampleIdParam(c),
                                            round % 2 == 0 ? -1.0f : static_cast<float>(ids[c]));
                    synth->instrument.loader.settle();
                } else {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            }
        });
        std::vector<double> calls;
        calls.reserve(kBlocks);
        for (int block = 0; block < kBlocks; ++block) {
            const auto start = std::chrono::steady_clock::now();
            synth->processEvents(list);
            synth->processReplacing(nullptr, outputs.data(), kFrames);
            calls.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                    .count());
        }
        stop.store(true);
        loader.join();
        std::sort(calls.begin(), calls.end());
        state.counters["longest_us"] = calls.back();
        state.counters["median_us"] = calls[calls.size() / 2];
        state.counters["longest_of_budget_pct"] = 100.0 * calls.back() / kBudgetMicroseconds;
    }
    // Back to every channel loaded for whatever runs next.
    for (int32_t c = 0; c < kChannels; ++c)
        synth->setParameter(sampleIdParam(c), static_cast<float>(ids[c]));
    synth->instrument.loader.settle();
}

// The registry's share of the switch: the 48 path lookups alone.
void LookUpPaths(benchmark::State& state) {
    for (auto _ : state)
        for (int32_t id = 1; id <= kChannels; ++id)
            benchmark::DoNotOptimize(tbx::lookupSamplePath(id));
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    tbx::bench::sendMessagesToStandardError();

    {
        const tbx::bench::ScratchRegistry scratch("tbx-switch-bench-");
        const std::string& folder = scratch.folder();
        if (folder.empty()) return 1;
        auto synth = std::make_unique<tbx::TamborixSynth>(
            tbx::testing::quietHost); // creates the registry key
        std::vector<std::string> paths;
        std::vector<int32_t> ids;
        std::vector<int32_t> otherIds; // the same files, spelt with "/./"
        for (int32_t c = 0; c < kChannels; ++c) {
            paths.push_back(folder + "/channel" + std::to_string(c + 1) + ".wav");
            if (!tbx::bench::writePatternWav(paths.back(), kDataBytes, static_cast<uint32_t>(c))) {
                std::fprintf(stderr, "cannot write the files under %s\n", folder.c_str());
                return 1;
            }
            ids.push_back(tbx::storeSamplePath(paths.back()));
            otherIds.push_back(
                tbx::storeSamplePath(folder + "/./channel" + std::to_string(c + 1) + ".wav"));
            synth->setParameter(sampleIdParam(c), static_cast<float>(ids.back()));
        }
        synth->instrument.loader.settle();
        std::vector<unsigned char> warm(kDataBytes + 64);
        for (const std::string& path : paths)
            tbx::bench::readWhole(path, warm.data(), warm.size());

        benchmark::RegisterBenchmark("ReadFilesIntoMemory/48x1MiB", ReadFilesIntoMemory, paths)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("SwitchProgram/48x1MiB", SwitchProgram, synth.get(), paths)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        const std::vector<int32_t> idSets[2] = {ids, otherIds};
        for (bool intoEmpty : {false, true})
            benchmark::RegisterBenchmark(intoEmpty ? "RestoreByParameters/48x1MiB/intoEmptyChannels"
                                                   : "RestoreByParameters/48x1MiB/overALoadedKit",
                                         RestoreByParameters, synth.get(), idSets, intoEmpty, paths)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        benchmark::RegisterBenchmark("LookUpPaths/48", LookUpPaths)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        const std::pair<const char*, Change> changes[] = {
            {"volume", Change::volume},
            {"sampleId/loaderBusy", Change::sampleIdLoaderBusy},
            {"sampleId/wakingTheLoader", Change::sampleIdWakingTheLoader}};
        for (const auto& [name, change] : changes)
            benchmark::RegisterBenchmark((std::string("SetParameter/") + name).c_str(),
                                         SetParameter, synth.get(), change, ids);
        const std::pair<const char*, Loading> loadings[] = {{"none", Loading::none},
                                                            {"restore", Loading::restore},
                                                            {"switch", Loading::programSwitch}};
        for (const auto& [name, loading] : loadings)
            benchmark::RegisterBenchmark(
                (std::string("AudioCallWhileLoading/64voices/512frames/") + name).c_str(),
                AudioCallWhileLoading, synth.get(), loading, ids)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}
