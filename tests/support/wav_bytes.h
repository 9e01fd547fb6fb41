// WAV files built byte by byte for the reader's tests, the broken ones included, and a
// scratch folder to put them in.
#pragma once

#include "tests/support/temporary_folder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace tbx::testing {

using Bytes = std::vector<uint8_t>;

inline void putLe(Bytes& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

inline Bytes join(const std::vector<Bytes>& parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A chunk whose header states claimedSize, holding body as it is: no pad byte.
inline Bytes chunkClaiming(const std::string& id, uint32_t claimedSize, const Bytes& body) {
    Bytes out = text(id);
    putLe(out, claimedSize, 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// A well-formed chunk, padded to an even length.
inline Bytes chunk(const std::string& id, const Bytes& body) {
    Bytes out = chunkClaiming(id, static_cast<uint32_t>(body.size()), body);
    if (body.size() % 2 != 0) out.push_back(0);
    return out;
}

// A RIFF chunk of the form type around the given chunks.
inline Bytes riff(const std::string& form, const std::vector<Bytes>& chunks) {
    return chunk("RIFF", join({text(form), join(chunks)}));
}

// The standard 16-byte PCM format record.
inline Bytes formatRecord(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    Bytes out;
    const uint32_t align = channels * ((bits + 7u) / 8u);
    putLe(out, tag, 2);
    putLe(out, channels, 2);
    putLe(out, rate, 4);
    putLe(out, rate * align, 4);
    putLe(out, align, 2);
    putLe(out, bits, 2);
    return out;
}

inline Bytes fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    return chunk("fmt ", formatRecord(tag, channels, rate, bits));
}

// Sample values from, from + step, ... : each value says where it stands in the file.
inline std::vector<int16_t> ramp(int32_t count, int16_t from, int16_t step) {
    std::vector<int16_t> values;
    for (int32_t i = 0; i < count; ++i)
        values.push_back(static_cast<int16_t>(from + i * step));
    return values;
}

inline Bytes values16(const std::vector<int16_t>& values) {
    Bytes out;
    for (int16_t v : values)
        putLe(out, static_cast<uint16_t>(v), 2);
    return out;
}

inline Bytes wav16(uint16_t channels, const std::vector<int16_t>& values, uint32_t rate = 44100) {
    return riff("WAVE", {fmt(1, channels, rate, 16), chunk("data", values16(values))});
}

inline Bytes wav8(uint16_t channels, const Bytes& values) {
    return riff("WAVE", {fmt(1, channels, 44100, 8), chunk("data", values)});
}

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchFolder {
  public:
    ScratchFolder() : path_(makeTemporaryFolder("tbx-wav-")) {}
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }

    // The file's full path; empty when it could not be written.
    std::string write(const std::string& name, const Bytes& bytes) const {
        const std::string file = path_ + "/" + name;
        std::FILE* out = std::fopen(file.c_str(), "wb");
        if (out == nullptr) return {};
        const bool ok =
            bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
        return std::fclose(out) == 0 && ok ? file : std::string{};
    }

  private:
    std::string path_;
};

} // namespace tbx::testing
