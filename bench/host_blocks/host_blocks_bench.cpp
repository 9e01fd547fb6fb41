// What the size of the host's blocks costs, through the plug-in's own processReplacing with
// streamed-size samples: a sweep of block sizes for 1, 8 and 64 voices, each size timed in
// turn with 512-frame blocks over the same voices so that its ratio to 512 comes from one
// run; what one note-on's search of the channels costs; and the worst audio call while
// another thread switches programs, beside the same with that thread idle.
#include "bench/host_blocks/host_rig.h"
#include "bench/support/background_loop.h"
#include "bench/support/call_times.h"
#include "bench/support/messages_on_standard_error.h"
#include "bench/support/scratch_registry.h"
#include "tests/support/event_list.h"
#include "tools/vsthost/plugin_host.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using tbx::bench::HostRig;

// Every block size divides it, so each side plays the same frames.
constexpr int32_t kSpanFrames = 16384;
constexpr int32_t kReferenceBlock = 512;

// ns per voice-frame at `frames`, alternated span by span with 512-frame blocks.
void HostBlocks(benchmark::State& state, HostRig* rig, int32_t voices, int32_t frames) {
    rig->startVoices(voices);
    double seconds[2] = {0.0, 0.0};
    int64_t voiceFrames[2] = {0, 0};
    bool referenceFirst = false;
    for (auto _ : state) {
        HostRig::Span sides[2];
        if (referenceFirst) sides[1] = rig->renderSpan(kReferenceBlock, kSpanFrames);
        sides[0] = rig->renderSpan(frames, kSpanFrames);
        if (!referenceFirst) sides[1] = rig->renderSpan(kReferenceBlock, kSpanFrames);
        referenceFirst = !referenceFirst;
        state.SetIterationTime(sides[0].seconds);
        for (int side = 0; side < 2; ++side) {
            seconds[side] += sides[side].seconds;
            voiceFrames[side] += sides[side].voiceFrames;
        }
    }
    if (voiceFrames[0] == 0 || voiceFrames[1] == 0) {
        state.SkipWithError("no voice sounded");
        return;
    }
    const double ours = 1e9 * seconds[0] / static_cast<double>(voiceFrames[0]);
    const double reference = 1e9 * seconds[1] / static_cast<double>(voiceFrames[1]);
    state.counters["ns_per_voice_frame"] = ours;
    state.counters["at_512_ns_per_voice_frame"] = reference;
    state.counters["ratio_to_512"] = ours / reference;
    state.SetLabel(rig->synth().instrument.engine.renderer.kernels().name);
}

// processEvents with one note-on that no channel plays: the search through the 48 channels
// alone, beside an empty list for the call itself. The pool is free, so nothing is skipped.
void NoteOnSearch(benchmark::State& state, HostRig* rig, bool withNote) {
    rig->startVoices(0);
    std::vector<std::optional<VstMidiEvent>> events;
    if (withNote) events.emplace_back(tbx::host::midiEvent(0, 0x90, 127, 100));
    tbx::testing::EventList list(events);
    tbx::TamborixSynth& synth = rig->synth();
    for (auto _ : state)
        synth.processEvents(list.get());
    if (synth.instrument.engine.voices[0].active.load())
        state.SkipWithError("the note started a voice");
}

// 20,000 audio calls, each an event list with a note for every channel (so a pool that a
// switch emptied fills again) and one block with 64 voices, while another thread switches
// programs (every channel released and loaded again) or only sleeps.
void AudioCallWhileSwitching(benchmark::State& state, HostRig* rig, int32_t frames,
                             bool switching) {
    constexpr int kBlocks = 20000;
    const double budgetMicroseconds = frames / 48000.0 * 1e6;
    std::vector<std::optional<VstMidiEvent>> notes;
    for (int32_t c = 0; c < tbx::kNumChannels; ++c)
        notes.emplace_back(tbx::host::midiEvent(
            c % frames, 0x90, static_cast<uint8_t>(tbx::bench::noteOfChannel(c)), 100));
    tbx::testing::EventList list(notes);
    tbx::TamborixSynth& synth = rig->synth();
    rig->startVoices(tbx::kNumVoices);

    for (auto _ : state) {
        tbx::bench::CallTimes calls(kBlocks);
        int64_t rounds = 0;
        std::atomic<int64_t> switchingNanoseconds{0};
        const auto start = std::chrono::steady_clock::now();
        {
            tbx::bench::BackgroundLoop other([&] {
                if (!switching) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    return;
                }
                const auto begin = std::chrono::steady_clock::now();
                synth.setProgram(0);
                switchingNanoseconds.fetch_add(
                    std::chrono::nanoseconds(std::chrono::steady_clock::now() - begin).count());
            });
            for (int block = 0; block < kBlocks; ++block)
                calls.time([&] {
                    synth.processEvents(list.get());
                    synth.processReplacing(nullptr, rig->outputs(), frames);
                });
            rounds = other.rounds();
        }
        const double elapsed =
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
                .count();
        state.counters["median_us"] = calls.median();
        state.counters["p99.9_us"] = calls.quantile(0.999);
        state.counters["longest_us"] = calls.longest();
        state.counters["p99.9_of_budget_pct"] = 100.0 * calls.quantile(0.999) / budgetMicroseconds;
        state.counters["longest_of_budget_pct"] = 100.0 * calls.longest() / budgetMicroseconds;
        if (switching) {
            state.counters["switches"] = static_cast<double>(rounds);
            // How much of the time a switch was under way: the calls it overlapped.
            state.counters["switching_pct"] =
                100.0 * static_cast<double>(switchingNanoseconds.load()) / elapsed;
        }
    }
    synth.instrument.loader.settle();
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    tbx::bench::sendMessagesToStandardError();

    int status = 0;
    {
        const tbx::bench::ScratchRegistry scratch("tbx-host-blocks-");
        if (scratch.folder().empty()) return 1;
        std::unique_ptr<HostRig> rig = HostRig::make(scratch.folder());
        if (rig == nullptr) {
            status = 1;
        } else {
            for (int32_t voices : {1, 8, 64})
                for (int32_t frames : {32, 64, 128, 256, 512, 1024, 2048, 4096, 8192})
                    benchmark::RegisterBenchmark(("blocks/" + std::to_string(voices) + "voices/" +
                                                  std::to_string(frames) + "frames")
                                                     .c_str(),
                                                 HostBlocks, rig.get(), voices, frames)
                        ->UseManualTime();
            benchmark::RegisterBenchmark("noteOnSearch/emptyList", NoteOnSearch, rig.get(), false);
            benchmark::RegisterBenchmark("noteOnSearch/oneNote", NoteOnSearch, rig.get(), true);
            for (int32_t frames : {256, 512})
                for (bool switching : {false, true})
                    benchmark::RegisterBenchmark(("audioCall/64voices/" + std::to_string(frames) +
                                                  "frames/" + (switching ? "switching" : "idle"))
                                                     .c_str(),
                                                 AudioCallWhileSwitching, rig.get(), frames,
                                                 switching)
                        ->Iterations(1)
                        ->Unit(benchmark::kMillisecond)
                        ->UseRealTime();
            benchmark::RunSpecifiedBenchmarks();
        }
    }
    benchmark::Shutdown();
    return status;
}
