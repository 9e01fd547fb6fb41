// The mix of 64 voices into 256-frame blocks by the renderer with each kernel set
// this CPU runs, against the plain scalar loop and passes that only read the same
// memory. Each run of a renderer is first checked, bit for bit, against the plain
// loop over the same blocks. The report ends with each goal's ratio.
#include "bench/engine/goal_report.h"
#include "bench/engine/mix_rig.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using tbx::MixKernels;
using tbx::bench::Goal;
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

// Who mixes or reads: the renderer with one kernel set, or a yardstick.
struct Contender {
    enum class Kind { renderer, plainLoop, readPass, prefetchingReadPass } kind;
    const MixKernels* kernels = nullptr;

    std::string name() const {
        switch (kind) {
        case Kind::renderer: return kernels->name;
        case Kind::plainLoop: return "plain_loop";
        case Kind::readPass: return "read_pass";
        case Kind::prefetchingReadPass: return "read_pass_prefetching";
        }
        return {};
    }
};

std::vector<float> renderBlocks(MixRig& rig, tbx::Renderer* renderer) {
    std::vector<float> rendered;
    for (int32_t block = 0; block < 64; ++block) {
        for (int32_t o = 0; o < tbx::kNumOutputs; ++o)
            std::fill_n(rig.outputs()[o], kBlockFrames, 0.0f);
        if (renderer)
            renderer->add(rig.outputs(), kBlockFrames);
        else
            tbx::bench::plainMix(rig.engine(), rig.outputs(), kBlockFrames);
        rig.restartEnded();
        for (int32_t o = 0; o < tbx::kNumOutputs; ++o)
            rendered.insert(rendered.end(), rig.outputs()[o], rig.outputs()[o] + kBlockFrames);
    }
    return rendered;
}

bool matchesPlainLoop(MixRig& rig, tbx::Renderer& renderer) {
    const MixRig::Snapshot start = rig.snapshot();
    const std::vector<float> ours = renderBlocks(rig, &renderer);
    rig.restore(start);
    const std::vector<float> plain = renderBlocks(rig, nullptr);
    rig.restore(start);
    return std::memcmp(ours.data(), plain.data(), ours.size() * sizeof(float)) == 0;
}

void mix(benchmark::State& state, Setup setup, Contender contender) {
    MixRig& rig = rigFor(setup.stereo, setup.streamed);
    rig.start(setup.reverse, setup.spread);
    tbx::Renderer* renderer = nullptr;
    if (contender.kind == Contender::Kind::renderer) {
        renderer = &rig.renderer(*contender.kernels);
        if (!matchesPlainLoop(rig, *renderer)) {
            state.SkipWithError("the renderer's output differs from the plain loop's");
            return;
        }
    }
    for (auto _ : state) {
        switch (contender.kind) {
        case Contender::Kind::renderer: renderer->add(rig.outputs(), kBlockFrames); break;
        case Contender::Kind::plainLoop:
            tbx::bench::plainMix(rig.engine(), rig.outputs(), kBlockFrames);
            break;
        case Contender::Kind::readPass:
            benchmark::DoNotOptimize(tbx::bench::readPass(rig.engine(), kBlockFrames));
            break;
        case Contender::Kind::prefetchingReadPass:
            benchmark::DoNotOptimize(tbx::bench::prefetchingReadPass(rig.engine(), kBlockFrames));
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
    tbx::Renderer& renderer = rig.renderer(tbx::mixKernels());
    rig.engine().voices.clearVoices();
    std::vector<std::vector<float>> buffers(tbx::kNumOutputs, std::vector<float>(512));
    std::vector<float*> outputs;
    for (std::vector<float>& b : buffers)
        outputs.push_back(b.data());
    for (auto _ : state) {
        if (replacing)
            renderer.replace(outputs.data(), 512);
        else
            renderer.add(outputs.data(), 512);
        benchmark::ClobberMemory();
    }
}

// Cached samples: how much the kernels gain over the plain loop, at least.
double cachedGoal(const MixKernels& kernels) {
    const std::string name = kernels.name;
    if (name == "avx512") return 8.0;
    if (name == "avx2") return 5.0;
    if (name == "sse2") return 3.0;
    return 0.0;
}

// Streamed samples: how much longer than the prefetching read pass, at most.
constexpr double kStreamedGoal = 1.25;

std::vector<Goal> registerAll() {
    std::vector<const MixKernels*> sets;
    for (const MixKernels* kernels : tbx::runnableMixKernels())
        if (kernels != &tbx::kScalarMixKernels) sets.push_back(kernels);
    const MixKernels& fastest = tbx::mixKernels();

    std::vector<Goal> goals;
    for (bool streamed : {false, true}) {
        for (bool stereo : {false, true}) {
            for (bool reverse : {false, true}) {
                for (bool spread : {false, true}) {
                    const std::string layout = std::string(stereo ? "stereo/" : "mono/") +
                                               (reverse ? "reverse/" : "forward/");
                    const std::string prefix =
                        std::string("mix/") + (streamed ? "streamed/" : "cached/") + layout;
                    const std::string routed = prefix + (spread ? "spread/" : "master/");
                    // The read passes do not depend on the routing.
                    const std::string unrouted = prefix + "any/";
                    const Setup setup{stereo, reverse, spread, streamed};

                    std::vector<Contender> contenders;
                    for (const MixKernels* kernels : sets)
                        contenders.push_back({Contender::Kind::renderer, kernels});
                    if (!streamed) contenders.push_back({Contender::Kind::plainLoop});
                    if (streamed && !spread) {
                        contenders.push_back({Contender::Kind::prefetchingReadPass});
                        contenders.push_back({Contender::Kind::readPass});
                    }
                    for (const Contender& c : contenders) {
                        const bool reads = c.kind == Contender::Kind::readPass ||
                                           c.kind == Contender::Kind::prefetchingReadPass;
                        const std::string name = (reads ? unrouted : routed) + c.name();
                        benchmark::RegisterBenchmark(name.c_str(), mix, setup, c);
                    }

                    // "cached mono forward master", for the goals' rows.
                    std::string what = routed.substr(4, routed.size() - 5);
                    std::replace(what.begin(), what.end(), '/', ' ');
                    for (const MixKernels* kernels : sets) {
                        const std::string ours = routed + kernels->name;
                        if (!streamed) {
                            goals.push_back({what + ": plain loop / " + kernels->name,
                                             routed + "plain_loop", ours, Goal::Kind::atLeast,
                                             cachedGoal(*kernels)});
                            continue;
                        }
                        const bool judged = kernels == &fastest;
                        goals.push_back({what + ": " + kernels->name + " / prefetching read", ours,
                                         unrouted + "read_pass_prefetching",
                                         judged ? Goal::Kind::atMost : Goal::Kind::reference,
                                         kStreamedGoal});
                        if (judged)
                            goals.push_back({what + ": " + kernels->name + " / plain read", ours,
                                             unrouted + "read_pass", Goal::Kind::reference});
                    }
                }
            }
        }
    }
    benchmark::RegisterBenchmark("idle/processReplacing_8x512", idle, true);
    benchmark::RegisterBenchmark("idle/process_8x512", idle, false);
    return goals;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<Goal> goals = registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    tbx::bench::GoalReport report("ns_per_voice_frame", std::move(goals));
    benchmark::RunSpecifiedBenchmarks(&report);
    benchmark::Shutdown();
    return 0;
}
