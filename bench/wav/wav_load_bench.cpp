// Loading large WAV files into a slot, against the limit: reading the same file into memory
// that is already there. Files of 50 million stereo frames, 200 MB at 16 bits and 100 MB at
// 8 bits, written to TMPDIR and read once before timing so the page cache holds them.
#include "bench/support/messages_on_standard_error.h"
#include "bench/support/wav_files.h"
#include "samples/sample_slot.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kFrames = 50'000'000;
constexpr uint16_t kChannels = 2;

bool writeWav(const std::string& path, uint16_t bits) {
    const uint32_t dataBytes = kFrames * kChannels * (bits / 8u);
    const std::vector<unsigned char> header = tbx::bench::wavHeader(kChannels, bits, dataBytes);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool ok = std::fwrite(header.data(), 1, header.size(), file) == header.size();
    std::vector<unsigned char> piece(1 << 20);
    for (size_t i = 0; i < piece.size(); ++i)
        piece[i] = static_cast<unsigned char>(i * 131 + i / 4093);
    for (uint64_t left = dataBytes; ok && left > 0;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(left, piece.size()));
        ok = std::fwrite(piece.data(), 1, n, file) == n;
        left -= n;
    }
    return std::fclose(file) == 0 && ok;
}

uint64_t fileSize(const std::string& path) { return std::filesystem::file_size(path); }

// The limit: one read of the file into a buffer allocated and touched beforehand, page-aligned
// as cat's is, so the copy runs at the speed the OS can give.
void ReadIntoMemory(benchmark::State& state, const std::string& path) {
    const uint64_t size = fileSize(path);
    const uint64_t capacity = (size + 4095) / 4096 * 4096;
    auto* buffer = static_cast<unsigned char*>(std::aligned_alloc(4096, capacity));
    if (buffer == nullptr) {
        state.SkipWithError("no buffer");
        return;
    }
    std::memset(buffer, 1, capacity);
    for (auto _ : state) {
        if (tbx::bench::readWhole(path, buffer, size) != size) state.SkipWithError("short read");
        benchmark::DoNotOptimize(buffer);
    }
    std::free(buffer);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

// The plain way, for reference: a fresh malloc of the file's size and one read into it.
void FreshMallocAndRead(benchmark::State& state, const std::string& path) {
    const uint64_t size = fileSize(path);
    for (auto _ : state) {
        auto* buffer = static_cast<unsigned char*>(std::malloc(size));
        if (buffer == nullptr || tbx::bench::readWhole(path, buffer, size) != size)
            state.SkipWithError("no buffer or short read");
        benchmark::DoNotOptimize(buffer);
        std::free(buffer);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

// Each load releases the previous block first, so every one fills freshly allocated memory.
void LoadWav(benchmark::State& state, const std::string& path) {
    const uint64_t size = fileSize(path);
    tbx::SampleSlot slot;
    for (auto _ : state) {
        if (!slot.loadWav(path.c_str())) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(slot.sampleData);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    tbx::bench::sendMessagesToStandardError();

    std::string folder = (std::filesystem::temp_directory_path() / "tbx-wav-bench-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) return 1;
    const std::string wav16 = folder + "/stereo16.wav";
    const std::string wav8 = folder + "/stereo8.wav";
    if (!writeWav(wav16, 16) || !writeWav(wav8, 8)) {
        std::fprintf(stderr, "cannot write the files under %s\n", folder.c_str());
        std::filesystem::remove_all(folder);
        return 1;
    }
    for (const std::string& path : {wav16, wav8}) {
        std::vector<unsigned char> warm(fileSize(path));
        tbx::bench::readWhole(path, warm.data(), warm.size());
    }

    // Real time: the loader's page work partly runs on a helper thread.
    for (const auto& [name, path] : {std::pair{"16bit", wav16}, std::pair{"8bit", wav8}}) {
        benchmark::RegisterBenchmark((std::string("ReadIntoMemory/") + name).c_str(),
                                     ReadIntoMemory, path)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("FreshMallocAndRead/") + name).c_str(),
                                     FreshMallocAndRead, path)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("LoadWav/") + name).c_str(), LoadWav, path)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(folder);
    return 0;
}
