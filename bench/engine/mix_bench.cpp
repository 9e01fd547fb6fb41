// The mix of 64 voices into 256-frame blocks, against the plain scalar loop and a
// pass that only reads the same memory. Each run of the renderer is first checked,
// bit for bit, against the plain loop over the same blocks.
#include "bench/engine/mix_rig.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using tbx::bench::kBlockFrames;
using tbx::bench::kVoiceFramesPerBlock;
using tbx::bench::MixRig;

// 48 slots of 1024 frames: 96 KiB mono, 192 KiB stereo, held in the core's cache.
constexpr uint32_t kCachedFrames = 1024;
// 20 s at 48 kHz a slot: 92 MB mono, 184 MB stereo, far beyond every cache.
constexpr uint32_t kStreamedFrames = 20 * 48000;

MixRig& rigFor(bool stereo, bool streamed) {
    static std::unique_ptr<MixRig> rigs[2][2];
    std::unique_ptr<MixRig>& rig = rigs[stereo][streamed];
    if (!rig) rig = std::make_unique<MixRig>(stereo, streamed ? kStreamedFrames : kCachedFrames);
    return *rig;
}

struct Setup {
    bool stereo;
    bool reverse;
    bool spread; // channels over all four output pairs, else all on the master pair
    bool streamed;
};

enum class Contender { ours, plainLoop, memoryPass };

std::vector<float> renderBlocks(MixRig& rig, bool ours) {
    std::vector<float> rendered;
    for (int32_t block = 0; block < 64; ++block) {
        for (int32_t o = 0; o < tbx::kNumOutputs; ++o)
            std::fill_n(rig.outputs()[o], kBlockFrames, 0.0f);
        if (ours)
            rig.engine().renderer.add(rig.outputs(), kBlockFrames);
        else
            tbx::bench::plainMix(rig.engine(), rig.outputs(), kBlockFrames);
        rig.restartEnded();
        for (int32_t o = 0; o < tbx::kNumOutputs; ++o)
            rendered.insert(rendered.end(), rig.outputs()[o], rig.outputs()[o] + kBlockFrames);
    }
    return rendered;
}

bool matchesPlainLoop(MixRig& rig) {
    const MixRig::Snapshot start = rig.snapshot();
    const std::vector<float> ours = renderBlocks(rig, true);
    rig.restore(start);
    const std::vector<float> plain = renderBlocks(rig, false);
    rig.restore(start);
    return std::memcmp(ours.data(), plain.data(), ours.size() * sizeof(float)) == 0;
}

void mix(benchmark::State& state, Setup setup, Contender contender) {
    MixRig& rig = rigFor(setup.stereo, setup.streamed);
    rig.start(setup.reverse, setup.spread);
    if (contender == Contender::ours && !matchesPlainLoop(rig)) {
        state.SkipWithError("the renderer's output differs from the plain loop's");
        return;
    }
    for (auto _ : state) {
        switch (contender) {
        case Contender::ours: rig.engine().renderer.add(rig.outputs(), kBlockFrames); break;
        case Contender::plainLoop:
            tbx::bench::plainMix(rig.engine(), rig.outputs(), kBlockFrames);
            break;
        case Contender::memoryPass:
            benchmark::DoNotOptimize(tbx::bench::memoryPass(rig.engine(), kBlockFrames));
            break;
        }
        benchmark::ClobberMemory();
        rig.restartEnded();
    }
    // Time per iteration over its voice-frames, in nanoseconds.
    state.counters["ns_per_voice_frame"] = benchmark::Counter(
        static_cast<double>(kVoiceFramesPerBlock) * 1e-9,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A block with no voice: what an idle instance costs the host.
void idle(benchmark::State& state, bool replacing) {
    static MixRig& rig = rigFor(false, false);
    rig.engine().voices.clearVoices();
    std::vector<std::vector<float>> buffers(tbx::kNumOutputs, std::vector<float>(512));
    std::vector<float*> outputs;
    for (std::vector<float>& b : buffers)
        outputs.push_back(b.data());
    for (auto _ : state) {
        if (replacing)
            rig.engine().renderer.replace(outputs.data(), 512);
        else
            rig.engine().renderer.add(outputs.data(), 512);
        benchmark::ClobberMemory();
    }
}

void registerAll() {
    const char* contenders[] = {"ours", "plain_loop", "memory_pass"};
    for (bool streamed : {false, true}) {
        for (bool stereo : {false, true}) {
            for (bool reverse : {false, true}) {
                for (bool spread : {false, true}) {
                    for (Contender c :
                         {Contender::ours, Contender::plainLoop, Contender::memoryPass}) {
                        // The memory pass does not depend on the routing.
                        if (c == Contender::memoryPass && spread) continue;
                        const std::string name =
                            std::string("mix/") + (streamed ? "streamed/" : "cached/") +
                            (stereo ? "stereo/" : "mono/") + (reverse ? "reverse/" : "forward/") +
                            (c == Contender::memoryPass ? "any"
                             : spread                   ? "spread"
                                                        : "master") +
                            "/" + contenders[static_cast<int>(c)];
                        benchmark::RegisterBenchmark(name.c_str(), mix,
                                                     Setup{stereo, reverse, spread, streamed}, c);
                    }
                }
            }
        }
    }
    benchmark::RegisterBenchmark("idle/processReplacing_8x512", idle, true);
    benchmark::RegisterBenchmark("idle/process_8x512", idle, false);
}

} // namespace

int main(int argc, char** argv) {
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
