// What the file benchmarks share: the header of a plain PCM WAV file, a file of stereo noise,
// and one whole read of a file into memory that is already there (the limit they measure
// against).
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tbx::bench {

// RIFF, "fmt " and the "data" chunk's header, for dataBytes of values to follow.
inline std::vector<unsigned char> wavHeader(uint16_t channels, uint16_t bits, uint32_t dataBytes) {
    std::vector<unsigned char> header;
    auto put = [&](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            header.push_back(static_cast<unsigned char>(value >> (8 * i)));
    };
    const uint32_t frameBytes = channels * (bits / 8u);
    header.insert(header.end(), {'R', 'I', 'F', 'F'});
    put(4 + 24 + 8 + dataBytes, 4);
    header.insert(header.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4);
    put(1, 2); // PCM
    put(channels, 2);
    put(44100, 4);
    put(44100 * frameBytes, 4);
    put(frameBytes, 2);
    put(bits, 2);
    header.insert(header.end(), {'d', 'a', 't', 'a'});
    put(dataBytes, 4);
    return header;
}

// A 16-bit stereo file of frames of noise, its own for each seed; false when it cannot be
// written.
inline bool writeNoiseWav(const std::string& path, uint32_t frames, uint32_t seed) {
    const uint32_t dataBytes = frames * 4;
    std::vector<unsigned char> bytes = wavHeader(2, 16, dataBytes);
    uint32_t noise = 12345 + seed * 7919;
    bytes.reserve(bytes.size() + dataBytes);
    for (uint32_t i = 0; i < dataBytes; ++i) {
        noise = noise * 1664525u + 1013904223u;
        bytes.push_back(static_cast<unsigned char>(noise >> 24));
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

// A 16-bit stereo file of dataBytes of a pattern of its own for each seed, the files the
// program switch and the restore read; false when it cannot be written.
inline bool writePatternWav(const std::string& path, uint32_t dataBytes, uint32_t seed) {
    std::vector<unsigned char> bytes = wavHeader(2, 16, dataBytes);
    for (uint32_t i = 0; i < dataBytes; ++i)
        bytes.push_back(static_cast<unsigned char>(i * 131 + seed * 7 + i / 4093));
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

// Bytes read from the start of the file into the buffer, up to capacity.
inline uint64_t readWhole(const std::string& path, unsigned char* into, uint64_t capacity) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    uint64_t done = 0;
    while (done < capacity) {
        const ssize_t got = ::pread(fd, into + done, capacity - done, static_cast<off_t>(done));
        if (got <= 0) break;
        done += static_cast<uint64_t>(got);
    }
    ::close(fd);
    return done;
}

} // namespace tbx::bench
