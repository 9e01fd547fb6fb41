#include "tools/files/same_file.h"

#include "tools/files/file_bytes.h"
#include "tools/files/input_error.h"

#include <sys/stat.h>

#include <filesystem>
#include <optional>

namespace tbx::files {
namespace {

struct Identity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string place; // where a file not there yet would be made

    // An existing file and a missing one never match. Two existing ones compare by device and
    // inode together, since inode numbers repeat across devices; two missing ones compare by
    // place.
    bool operator==(const Identity& other) const {
        if (exists != other.exists) return false;
        return exists ? device == other.device && inode == other.inode : place == other.place;
    }
};

Identity identityOf(const std::string& path, bool output) {
    Identity identity;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        identity.exists = true;
        identity.device = info.st_dev;
        identity.inode = info.st_ino;
        return identity;
    }
    // Not there: where the write would go, a dangling link followed, with every
    // folder on the way resolved.
    std::error_code ec;
    const std::string target = output ? outputTarget(path) : path;
    const std::filesystem::path place =
        std::filesystem::weakly_canonical(std::filesystem::absolute(target, ec), ec);
    // When the path can't be resolved, the unresolved name stands in, so equal spellings still
    // match.
    identity.place = ec ? target : place.string();
    return identity;
}

[[noreturn]] void refuse(const NamedFile& output, const NamedFile& other) {
    throw fileError(output.path, output.role + " is the same file as " + other.role + " " +
                                     other.path + "; nothing was written");
}

} // namespace

void checkOutputs(std::span<const NamedFile> outputs, std::span<const NamedFile> inputs) {
    // A pipe or a device is never opened for writing, where it would hold the tool or
    // swallow the output.
    for (const NamedFile& output : outputs)
        outputTarget(output.path);
    for (std::size_t o = 0; o < outputs.size(); ++o) {
        const Identity out = identityOf(outputs[o].path, true);
        if (out.exists)
            for (const NamedFile& input : inputs)
                if (identityOf(input.path, false) == out) refuse(outputs[o], input);
        for (std::size_t earlier = 0; earlier < o; ++earlier)
            if (identityOf(outputs[earlier].path, true) == out)
                refuse(outputs[o], outputs[earlier]);
    }
}

} // namespace tbx::files
