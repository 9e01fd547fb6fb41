// What the editor costs the host's GUI thread, against the cheapest thing a window
// does: one blit of its whole picture, 630 x 300 pixels of 4 bytes, as a copy.
// open: the frame, all 113 controls and the first full draw (the first idle);
// idle: a pass over every control when nothing changed.
#include "editor/tbx_editor.h"
#include "shell/tamborix_synth.h"
#include "tests/support/quiet_host.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The synth keeps its registry under XDG_DATA_HOME: a scratch folder, not the user's.
struct ScratchData {
    ScratchData() {
        const char* tmp = std::getenv("TMPDIR");
        folder = std::filesystem::path(tmp != nullptr ? tmp : "/tmp") / "tbx-editor-bench";
        std::filesystem::create_directories(folder);
        setenv("XDG_DATA_HOME", folder.c_str(), 1);
    }
    std::filesystem::path folder;
};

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
    static ScratchData scratch;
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
    static ScratchData scratch;
    tbx::TamborixSynth synth(tbx::testing::quietHost);
    tbx::TBXEditor* editor = offscreenEditor(synth);
    editor->open(nullptr);
    editor->idle();
    for (auto _ : state)
        editor->idle();
    editor->close();
}
BENCHMARK(idleWithNothingChanged);

} // namespace

BENCHMARK_MAIN();
