// A program switch that reloads 48 channels of 1 MiB WAV files, against the limit:
// reading the same 48 files into buffers that are already in memory. The files sit in
// TMPDIR and are read once before timing, so the page cache holds them; the synth's
// registry lives in the same scratch folder.
#include "bench/support/messages_on_standard_error.h"
#include "bench/support/wav_files.h"
#include "samples/sample_registry.h"
#include "shell/tamborix_synth.h"
#include "tests/support/quiet_host.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kDataBytes = 1 << 20; // 262144 stereo 16-bit frames
constexpr int32_t kChannels = tbx::kNumChannels;

bool writeWav(const std::string& path, uint32_t seed) {
    std::vector<unsigned char> bytes = tbx::bench::wavHeader(2, 16, kDataBytes);
    for (uint32_t i = 0; i < kDataBytes; ++i)
        bytes.push_back(static_cast<unsigned char>(i * 131 + seed * 7 + i / 4093));
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

uint64_t totalSize(const std::vector<std::string>& paths) {
    uint64_t total = 0;
    for (const std::string& path : paths)
        total += std::filesystem::file_size(path);
    return total;
}

// The limit: each file read whole into its own page-aligned buffer, allocated and
// touched beforehand.
void ReadFilesIntoMemory(benchmark::State& state, const std::vector<std::string>& paths) {
    std::vector<std::unique_ptr<unsigned char, decltype(&std::free)>> buffers;
    std::vector<uint64_t> sizes;
    for (const std::string& path : paths) {
        const uint64_t size = std::filesystem::file_size(path);
        const uint64_t capacity = (size + 4095) / 4096 * 4096;
        buffers.emplace_back(static_cast<unsigned char*>(std::aligned_alloc(4096, capacity)),
                             &std::free);
        std::memset(buffers.back().get(), 1, capacity);
        sizes.push_back(size);
    }
    for (auto _ : state) {
        for (std::size_t i = 0; i < paths.size(); ++i)
            if (tbx::bench::readWhole(paths[i], buffers[i].get(), sizes[i]) != sizes[i])
                state.SkipWithError("short read");
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * totalSize(paths)));
}

// The whole switch: voices stopped, every channel released, its path looked up in the
// registry and its file loaded again.
void SwitchProgram(benchmark::State& state, tbx::TamborixSynth* synth,
                   const std::vector<std::string>& paths) {
    for (auto _ : state) {
        synth->setProgram(0);
        benchmark::DoNotOptimize(synth->slots[kChannels - 1].sampleData);
    }
    for (const tbx::SampleSlot& slot : synth->slots)
        if (!slot.loaded.load()) state.SkipWithError("a channel did not load");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * totalSize(paths)));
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

    std::string folder =
        (std::filesystem::temp_directory_path() / "tbx-switch-bench-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) return 1;
    ::setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    {
        auto synth = std::make_unique<tbx::TamborixSynth>(
            tbx::testing::quietHost); // creates the registry key
        std::vector<std::string> paths;
        for (int32_t c = 0; c < kChannels; ++c) {
            paths.push_back(folder + "/channel" + std::to_string(c + 1) + ".wav");
            if (!writeWav(paths.back(), static_cast<uint32_t>(c))) {
                std::fprintf(stderr, "cannot write the files under %s\n", folder.c_str());
                std::filesystem::remove_all(folder);
                return 1;
            }
            const int32_t id = tbx::storeSamplePath(paths.back());
            synth->setParameter(tbx::kNumChannels * 6 + c, static_cast<float>(id));
        }
        std::vector<unsigned char> warm(kDataBytes + 64);
        for (const std::string& path : paths)
            tbx::bench::readWhole(path, warm.data(), warm.size());

        benchmark::RegisterBenchmark("ReadFilesIntoMemory/48x1MiB", ReadFilesIntoMemory, paths)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("SwitchProgram/48x1MiB", SwitchProgram, synth.get(), paths)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("LookUpPaths/48", LookUpPaths)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    std::filesystem::remove_all(folder);
    return 0;
}
