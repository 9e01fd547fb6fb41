// What the editor costs the host's GUI thread, against the cheapest thing a window
// does: one blit of its whole picture, 630 x 300 pixels of 4 bytes, as a copy.
// open: the frame, all 113 controls and the first full draw (the first idle);
// idle: a pass over every control when nothing changed. Then a program switch with
// the window closed and open, the editor's share of it, and the idle that shows it.
#include "bench/support/scratch_registry.h"
#include "bench/support/wav_files.h"
#include "editor/tbx_editor.h"
#include "programs/parameter_index.h"
#include "samples/sample_registry.h"
#include "shell/tamborix_synth.h"
#include "tests/support/quiet_host.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The synth keeps its registry in a scratch folder, one for the whole run.
const tbx::bench::ScratchRegistry& scratch() {
    static const tbx::bench::ScratchRegistry registry("tbx-editor-bench-");
    return registry;
}

tbx::TBXEditor* offscreenEditor(tbx::TamborixSynth& synth) {
    auto* editor = dynamic_cast<tbx::TBXEditor*>(synth.getEditor());
    editor->setOffscreen(true);
    return editor;
}

void fullBlit(benchmark::State& state) {
    std::vector<uint32_t> picture(630 * 300, 0x203040), screen(630 * 300);
    for (auto _ : state) {
        std::memcpy(screen.data(), picture.data(), picture.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(fullBlit);

void openWindow(benchmark::State& state) {
    scratch();
    tbx::TamborixSynth synth(tbx::testing::quietHost);
    tbx::TBXEditor* editor = offscreenEditor(synth);
    for (auto _ : state) {
        editor->open(nullptr);
        editor->idle();
        state.PauseTiming();
        editor->close();
        state.ResumeTiming();
    }
}
BENCHMARK(openWindow);

void idleWithNothingChanged(benchmark::State& state) {
    scratch();
    tbx::TamborixSynth synth(tbx::testing::quietHost);
    tbx::TBXEditor* editor = offscreenEditor(synth);
    editor->open(nullptr);
    editor->idle();
    for (auto _ : state)
        editor->idle();
    editor->close();
}
BENCHMARK(idleWithNothingChanged);

// A kit of 48 one-shots (64 KiB each, 16-bit stereo, as drum hits are) in programs 0
// and 1, so that a switch between them loads every channel, as it does for a user.
void loadKit(tbx::TamborixSynth& synth, const std::filesystem::path& folder) {
    constexpr uint32_t kBytes = 64 * 1024;
    for (int32_t c = 0; c < tbx::kNumChannels; ++c) {
        const std::string path = (folder / ("hit" + std::to_string(c) + ".wav")).string();
        std::vector<unsigned char> bytes = tbx::bench::wavHeader(2, 16, kBytes);
        for (uint32_t i = 0; i < kBytes; ++i)
            bytes.push_back(static_cast<unsigned char>((i * 2654435761u + c) >> 24));
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        const int32_t id = tbx::storeSamplePath(path);
        for (int32_t program : {1, 0}) {
            synth.setProgram(program);
            synth.setParameter(tbx::paramIndex(tbx::kParamSampleId, c), static_cast<float>(id));
        }
    }
    synth.instrument.loader.settle();
}

// A program switch of the kit, with the window closed and open: what the editor adds
// is the recording of the 384 values the switch tells it, on the switching thread.
void programSwitch(benchmark::State& state) {
    scratch();
    tbx::TamborixSynth synth(tbx::testing::quietHost);
    loadKit(synth, scratch().folder());
    tbx::TBXEditor* editor = offscreenEditor(synth);
    const bool open = state.range(0) != 0;
    if (open) {
        editor->open(nullptr);
        editor->idle();
    }
    int32_t program = 0;
    for (auto _ : state) {
        synth.setProgram(program);
        program ^= 1;
        if (open) {
            // The changes are shown at the host's idle, timed below.
            state.PauseTiming();
            editor->idle();
            state.ResumeTiming();
        }
    }
    state.SetLabel(open ? "window open" : "window closed");
}
BENCHMARK(programSwitch)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The editor's share alone: recording what one switch tells it.
void recordSwitch(benchmark::State& state) {
    scratch();
    tbx::TamborixSynth synth(tbx::testing::quietHost);
    tbx::TBXEditor* editor = offscreenEditor(synth);
    editor->open(nullptr);
    editor->idle();
    float values[tbx::kNumParams];
    for (int32_t index = 0; index < tbx::kNumParams; ++index)
        values[index] = synth.getParameter(index);
    for (auto _ : state) {
        for (int32_t index = 0; index < tbx::kNumParams; ++index)
            editor->setParameter(index, values[index]);
        state.PauseTiming();
        editor->idle();
        state.ResumeTiming();
    }
}
BENCHMARK(recordSwitch)->Unit(benchmark::kMicrosecond);

// The idle after a switch, which shows the 384 changes, against a whole redraw.
void idleAfterSwitch(benchmark::State& state) {
    scratch();
    tbx::TamborixSynth synth(tbx::testing::quietHost);
    tbx::TBXEditor* editor = offscreenEditor(synth);
    editor->open(nullptr);
    editor->idle();
    const bool fullRedraw = state.range(0) != 0;
    int32_t program = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!fullRedraw) {
            synth.setParameter(0, program == 0 ? 0.5f : 1.0f); // the strip changes too
            synth.setProgram(program);
            program ^= 1;
        }
        state.ResumeTiming();
        if (fullRedraw) {
            editor->getFrame()->redraw();
            editor->getFrame()->flush();
        } else {
            editor->idle();
        }
    }
    state.SetLabel(fullRedraw ? "whole redraw" : "idle after a switch");
}
BENCHMARK(idleAfterSwitch)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
