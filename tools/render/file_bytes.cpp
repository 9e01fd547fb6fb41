/*
 * Reads a whole file into memory, and writes one through a hidden partial file beside the target.
 * The partial file takes the target's name by a rename once its bytes are written and flushed, and
 * is removed on failure.
 */
#include "tools/render/file_bytes.h"

#include "tools/render/input_error.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace tbx::render {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

std::string lastErrorText() { return std::strerror(errno); }

} // namespace

std::vector<uint8_t> readFileBytes(const std::string& path) {
    std::error_code ec;
    // On Linux fopen can open a folder and only the read fails. A missing path passes this test
    // and is reported by fopen.
    if (std::filesystem::is_directory(path, ec)) throw fileError(path, "is a folder, not a file");
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) throw fileError(path, "cannot be opened: " + lastErrorText());
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    for (;;) {
        std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
        bytes.insert(bytes.end(), chunk, chunk + got);
        // A short count means the end or an error; ferror tells them apart.
        if (got < sizeof chunk) break;
    }
    if (std::ferror(file.get())) throw fileError(path, "cannot be read: " + lastErrorText());
    return bytes;
}

// "out/a.wav" in process 42 gives "out/.a.wav.partial-42"; sharing the folder suits the rename.
std::string partialNameFor(const std::string& path) {
    std::filesystem::path target(path);
    std::filesystem::path name =
        "." + target.filename().string() + ".partial-" + std::to_string(::getpid());
    return (target.parent_path() / name).string();
}

void writeFileAtomically(const std::string& path, std::span<const uint8_t> bytes) {
    const std::string partial = partialNameFor(path);
    FilePtr file(std::fopen(partial.c_str(), "wb"));
    if (!file) throw fileError(path, "cannot be written: " + lastErrorText());
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    ok = std::fflush(file.get()) == 0 && ok;
    // Taken before closing, which may change errno.
    const std::string problem = lastErrorText();
    file.reset();
    if (!ok || std::rename(partial.c_str(), path.c_str()) != 0) {
        const std::string why = ok ? lastErrorText() : problem;
        std::remove(partial.c_str());
        throw fileError(path, "cannot be written: " + why);
    }
}

} // namespace tbx::render
