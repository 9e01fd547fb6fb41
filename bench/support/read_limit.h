// The limit the loading benchmarks measure against: the same files read whole into memory
// that is already there, with nothing else done.
#pragma once

#include "bench/support/wav_files.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tbx::bench {

inline uint64_t totalSize(const std::vector<std::string>& paths) {
    uint64_t total = 0;
    for (const std::string& path : paths)
        total += std::filesystem::file_size(path);
    return total;
}

// Each file read whole into its own page-aligned buffer, allocated and touched beforehand.
inline void ReadFilesIntoMemory(benchmark::State& state, const std::vector<std::string>& paths) {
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
            if (readWhole(paths[i], buffers[i].get(), sizes[i]) != sizes[i])
                state.SkipWithError("short read");
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * totalSize(paths)));
}

} // namespace tbx::bench
