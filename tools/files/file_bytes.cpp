#include "tools/files/file_bytes.h"

#include "tools/files/input_error.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace tbx::files {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

std::string lastErrorText() { return std::strerror(errno); }

} // namespace

std::vector<uint8_t> readFileBytes(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) throw fileError(path, "is a folder, not a file");
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) throw fileError(path, "cannot be opened: " + lastErrorText());
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    for (;;) {
        std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (got < sizeof chunk) break;
    }
    if (std::ferror(file.get())) throw fileError(path, "cannot be read: " + lastErrorText());
    return bytes;
}

std::string outputTarget(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec); // follows links
    if (status.type() == fs::file_type::not_found) {
        // A dangling link is written through, like a missing file.
        if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
        const fs::path link = fs::read_symlink(path, ec);
        if (ec) return path;
        return (link.is_absolute() ? link : fs::path(path).parent_path() / link).string();
    }
    if (status.type() == fs::file_type::directory) throw fileError(path, "is a folder");
    if (status.type() != fs::file_type::regular)
        throw fileError(path, "is not a regular file (a device or a pipe); give a file name");
    if (fs::is_symlink(fs::symlink_status(path, ec))) {
        const fs::path target = fs::canonical(path, ec);
        if (!ec) return target.string();
    }
    return path;
}

std::string partialNameFor(const std::string& target) {
    std::filesystem::path file(target);
    std::filesystem::path name =
        "." + file.filename().string() + ".partial-" + std::to_string(::getpid());
    return (file.parent_path() / name).string();
}

void writeFileAtomically(const std::string& path, std::span<const uint8_t> bytes) {
    const std::string target = outputTarget(path);
    const std::string partial = partialNameFor(target);
    FilePtr file(std::fopen(partial.c_str(), "wb"));
    if (!file) throw fileError(path, "cannot be written: " + lastErrorText());
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    ok = std::fflush(file.get()) == 0 && ok;
    const std::string problem = lastErrorText();
    file.reset();
    if (!ok || std::rename(partial.c_str(), target.c_str()) != 0) {
        const std::string why = ok ? lastErrorText() : problem;
        std::remove(partial.c_str());
        throw fileError(path, "cannot be written: " + why);
    }
}

} // namespace tbx::files
