// The engine benchmark's work through both built plug-ins: 64 voices of stereo samples mixed
// into 256-frame blocks at 44.1 kHz, once through the VST 2 binary (processEvents,
// processReplacing) and once through the LV2 bundle (lilv's run), the same kit and the same
// notes, alternated span by span so that both meet the same load; the ratio of their times
// is the LV2 face's cost over the VST 2 face's.
#include "bench/lv2/face_rigs.h"
#include "bench/support/messages_on_standard_error.h"
#include "bench/support/scratch_registry.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace tbx::bench;

// Each voice plays its sample once a span and is started again a span later at the same
// frame: the span is one block longer than a sample, so the voice is free again by then and
// the pool never has to take a sounding voice.
struct Case {
    Case(std::string n, uint32_t frames) : name(std::move(n)), sampleFrames(frames) {}
    std::string name;
    uint32_t sampleFrames;
    int32_t blocks = 0;
    std::vector<std::vector<tbx::bench::FaceNote>> notes; // by block of the span
    std::vector<int64_t> starts;                          // by voice, frames into the span

    // The voices of the first span still sounding after block b.
    int32_t soundingAfter(int32_t b) const {
        const int64_t end = int64_t{b + 1} * kFaceBlock;
        int32_t sounding = 0;
        for (int64_t start : starts)
            sounding += start < end && start + sampleFrames > end;
        return sounding;
    }
    std::unique_ptr<FaceRig> faces[2]; // VST 2, LV2
};

constexpr int32_t kVoices = tbx::kNumVoices;
constexpr const char* kFaceNames[2] = {"VST 2", "LV2"};

// Voice i on channel i mod 48 (its forward root in the "Init" program), the voices' starts
// spread evenly over the span.
void planNotes(Case& c) {
    const int64_t spanFrames = int64_t{c.sampleFrames} + kFaceBlock;
    c.blocks = static_cast<int32_t>((spanFrames + kFaceBlock - 1) / kFaceBlock);
    c.notes.assign(c.blocks, {});
    for (int32_t v = 0; v < kVoices; ++v) {
        const int64_t at = spanFrames * v / kVoices;
        c.starts.push_back(at);
        c.notes[at / kFaceBlock].push_back({static_cast<int32_t>(at % kFaceBlock),
                                            static_cast<uint8_t>(36 + v % tbx::kNumChannels)});
    }
}

double renderSpan(const Case& c, FaceRig& face) {
    const auto start = std::chrono::steady_clock::now();
    for (int32_t b = 0; b < c.blocks; ++b)
        face.render(c.notes[b]);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The first span through both faces block by block: each block must be the same values on
// every output, and the master pair must sound, or the two do not do the same work.
bool sameWork(const Case& c) {
    int64_t sounding = 0;
    int32_t mostVoices = 0, expected = 0;
    for (int32_t b = 0; b < c.blocks; ++b) {
        for (FaceRig* face : {c.faces[0].get(), c.faces[1].get()})
            face->render(c.notes[b]);
        mostVoices = std::max(mostVoices, c.faces[1]->voicesSounding());
        expected = std::max(expected, c.soundingAfter(b));
        for (int32_t o = 0; o < tbx::kNumOutputs; ++o) {
            if (std::memcmp(c.faces[0]->output(o), c.faces[1]->output(o),
                            kFaceBlock * sizeof(float)) != 0) {
                std::fprintf(stderr, "%s: the faces differ in block %d, output %d\n",
                             c.name.c_str(), b, o);
                return false;
            }
            if (o < 2)
                for (int32_t i = 0; i < kFaceBlock; ++i)
                    sounding += c.faces[0]->output(o)[i] != 0.0f;
        }
    }
    if (mostVoices != expected) {
        std::fprintf(stderr, "%s: %d voices sounded at most, not %d\n", c.name.c_str(), mostVoices,
                     expected);
        return false;
    }
    if (sounding < int64_t{c.blocks} * kFaceBlock) {
        std::fprintf(stderr, "%s: the master pair is silent\n", c.name.c_str());
        return false;
    }
    return true;
}

void Faces(benchmark::State& state, const Case* c) {
    double seconds[2] = {0.0, 0.0};
    bool lv2First = false;
    for (auto _ : state) {
        double span[2];
        if (lv2First) span[1] = renderSpan(*c, *c->faces[1]);
        span[0] = renderSpan(*c, *c->faces[0]);
        if (!lv2First) span[1] = renderSpan(*c, *c->faces[1]);
        lv2First = !lv2First;
        state.SetIterationTime(span[1]);
        seconds[0] += span[0];
        seconds[1] += span[1];
    }
    // Every voice plays its whole sample once a span.
    const double voiceFrames =
        static_cast<double>(state.iterations()) * kVoices * static_cast<double>(c->sampleFrames);
    state.counters["vst2_ns_per_voice_frame"] = 1e9 * seconds[0] / voiceFrames;
    state.counters["lv2_ns_per_voice_frame"] = 1e9 * seconds[1] / voiceFrames;
    state.counters["lv2_over_vst2"] = seconds[1] / seconds[0];
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    tbx::bench::sendMessagesToStandardError();

    const ScratchRegistry scratch("tbx-lv2-faces-");
    if (scratch.folder().empty()) return 1;
    // As the engine benchmark's: 1024 frames a slot stay in the caches; 20 s at 48 kHz a slot
    // (184 MB a face) are far beyond them.
    std::vector<std::unique_ptr<Case>> cases;
    cases.push_back(std::make_unique<Case>("faces/cached", 1024));
    cases.push_back(std::make_unique<Case>("faces/streamed", 20 * 48000));
    for (auto& c : cases) {
        const std::string folder = scratch.folder() + "/" + c->name.substr(c->name.find('/') + 1);
        std::filesystem::create_directories(folder);
        const std::vector<int32_t> ids = writeKit(folder, c->sampleFrames);
        if (ids.empty()) return 1;
        c->faces[0] = makeVst2Rig(ids);
        c->faces[1] = makeLv2Rig(ids);
        for (int f = 0; f < 2; ++f)
            if (c->faces[f] == nullptr) {
                std::fprintf(stderr, "%s: no %s face\n", c->name.c_str(), kFaceNames[f]);
                return 1;
            }
        planNotes(*c);
        if (!sameWork(*c)) return 1;
        benchmark::RegisterBenchmark(c->name.c_str(), Faces, c.get())
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
