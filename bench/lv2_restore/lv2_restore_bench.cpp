// A host's restore of an LV2 session whose current program has 48 channels of 1 MiB WAV files:
// the state's paths stored in the dictionary and every channel loaded before the restore
// returns, against the limit: reading the same 48 files into buffers already in memory. The
// goal is at least half the limit's speed. The files sit in TMPDIR and are read once before
// timing, so the page cache holds them; the dictionary lives in the same scratch folder.
#include "bench/support/messages_on_standard_error.h"
#include "bench/support/read_limit.h"
#include "bench/support/scratch_registry.h"
#include "bench/support/wav_files.h"
#include "lv2/lv2_instance.h"
#include "programs/parameter_index.h"
#include "samples/sample_registry.h"

#include <benchmark/benchmark.h>
#include <lv2/state/state.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using tbx::bench::ReadFilesIntoMemory;
using tbx::bench::totalSize;

constexpr uint32_t kDataBytes = 1 << 20; // 262144 stereo 16-bit frames
constexpr int32_t kChannels = tbx::kNumChannels;

// The host's urid:map, and the state it keeps: values by key, as saved.
struct Host {
    static LV2_URID mapped(LV2_URID_Map_Handle handle, const char* uri) {
        auto& ids = static_cast<Host*>(handle)->ids;
        return ids.emplace(uri, static_cast<LV2_URID>(ids.size() + 1)).first->second;
    }
    static LV2_State_Status store(LV2_State_Handle handle, uint32_t key, const void* value,
                                  size_t size, uint32_t type, uint32_t) {
        const auto* bytes = static_cast<const uint8_t*>(value);
        static_cast<Host*>(handle)->state[key] = {std::vector<uint8_t>(bytes, bytes + size), type};
        return LV2_STATE_SUCCESS;
    }
    static const void* retrieve(LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type,
                                uint32_t* flags) {
        auto& state = static_cast<Host*>(handle)->state;
        auto it = state.find(key);
        if (it == state.end()) return nullptr;
        *size = it->second.bytes.size();
        *type = it->second.type;
        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        return it->second.bytes.data();
    }

    struct Value {
        std::vector<uint8_t> bytes;
        uint32_t type;
    };
    std::map<std::string, LV2_URID> ids;
    std::map<uint32_t, Value> state;
    LV2_URID_Map map{this, mapped};
};

// The whole restore: 32 programs rebuilt, 48 paths and names stored in the dictionary (found
// there, as on a second opening), every channel released and its file loaded again.
void RestoreState(benchmark::State& state, tbx::Lv2Instance* instance, Host* host,
                  const std::vector<std::string>& paths) {
    for (auto _ : state) {
        if (instance->restoreState(Host::retrieve, host, nullptr) != LV2_STATE_SUCCESS)
            state.SkipWithError("the restore failed");
        benchmark::DoNotOptimize(instance->instrument.engine.slots[kChannels - 1].sampleData);
    }
    for (const tbx::SampleSlot& slot : instance->instrument.engine.slots)
        if (!slot.loaded.load()) state.SkipWithError("a channel did not load");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * totalSize(paths)));
}

// The dictionary's share of the restore: the 48 paths and 48 names stored, each found there.
void StorePathsAndNames(benchmark::State& state, const std::vector<std::string>& paths) {
    for (auto _ : state)
        for (int32_t c = 0; c < kChannels; ++c) {
            benchmark::DoNotOptimize(tbx::storeSamplePath(paths[c]));
            benchmark::DoNotOptimize(tbx::storeSampleLabel("Channel " + std::to_string(c + 1)));
        }
}

// The same texts in one batch, one transaction: what the restore pays for them.
void StorePathsAndNamesAtOnce(benchmark::State& state, const std::vector<std::string>& paths) {
    std::vector<tbx::DictionaryEntry> entries;
    for (int32_t c = 0; c < kChannels; ++c) {
        entries.push_back({tbx::EntryKind::kSamplePath, paths[c]});
        entries.push_back({tbx::EntryKind::kSampleLabel, "Channel " + std::to_string(c + 1)});
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(tbx::storeSampleTexts(entries));
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    tbx::bench::sendMessagesToStandardError();

    {
        const tbx::bench::ScratchRegistry scratch("tbx-lv2-restore-bench-");
        const std::string& folder = scratch.folder();
        if (folder.empty()) return 1;
        Host host;
        auto instance = std::make_unique<tbx::Lv2Instance>(44100.0, host.map);
        if (!instance->complete()) return 1;
        std::vector<std::string> paths;
        tbx::SynthProgram& program = instance->instrument.programs.current();
        for (int32_t c = 0; c < kChannels; ++c) {
            paths.push_back(folder + "/channel" + std::to_string(c + 1) + ".wav");
            if (!tbx::bench::writePatternWav(paths.back(), kDataBytes, static_cast<uint32_t>(c))) {
                std::fprintf(stderr, "cannot write the files under %s\n", folder.c_str());
                return 1;
            }
            program.setIntCell(tbx::paramIndex(tbx::kParamSampleId, c),
                               tbx::storeSamplePath(paths.back()));
            program.setIntCell(tbx::paramIndex(tbx::kParamLabelId, c),
                               tbx::storeSampleLabel("Channel " + std::to_string(c + 1)));
        }
        if (instance->saveState(Host::store, &host, nullptr) != LV2_STATE_SUCCESS) return 1;
        std::vector<unsigned char> warm(kDataBytes + 64);
        for (const std::string& path : paths)
            tbx::bench::readWhole(path, warm.data(), warm.size());

        benchmark::RegisterBenchmark("ReadFilesIntoMemory/48x1MiB", ReadFilesIntoMemory, paths)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("RestoreState/48x1MiB", RestoreState, instance.get(), &host,
                                     paths)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("StorePathsAndNames/48", StorePathsAndNames, paths)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("StorePathsAndNamesAtOnce/48", StorePathsAndNamesAtOnce, paths)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}
