#include "tools/render/registry_problem.h"

#include "platform/registry/registry_key.h"
#include "tools/files/file_kind.h"
#include "tools/files/input_error.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

namespace tbx::render {
namespace {

namespace fs = std::filesystem;

platform::RegistryWaitLimit waitOf(std::chrono::milliseconds wait) {
    return std::chrono::steady_clock::now() + wait;
}

// What stands in the way of making the folder: a file on its path, or a folder that
// takes no writes. Empty when nothing is found.
std::string folderProblem(const fs::path& folder) {
    std::error_code ec;
    for (fs::path at = folder; !at.empty(); at = at.parent_path()) {
        const fs::file_status status = fs::status(at, ec);
        if (status.type() == fs::file_type::not_found) {
            if (at == at.parent_path()) break;
            continue;
        }
        if (status.type() != fs::file_type::directory)
            return "cannot be made: " + at.string() + " is a file, not a folder";
        if (at != folder && ::access(at.c_str(), W_OK | X_OK) != 0)
            return "cannot be made: its folder " + at.string() + " is read-only";
        break;
    }
    return {};
}

} // namespace

std::string registryProblem(DictionaryFailure failure) {
    const std::string file = platform::registryLocation();
    const fs::path path(file);
    if (!path.is_absolute()) return file; // no data folder: the location says why
    const std::string inFolder = folderProblem(path.parent_path());
    if (!inFolder.empty()) return file + " " + inFolder;

    std::error_code ec;
    const bool exists = fs::exists(path, ec);
    if (exists && !fs::is_regular_file(path, ec)) return file + " is not a file";
    if (exists && ::access(file.c_str(), R_OK | W_OK) != 0) return file + " is read-only";
    // SQLite writes its journal beside the file.
    if (::access(path.parent_path().c_str(), W_OK | X_OK) != 0)
        return file + " is in a read-only folder, " + path.parent_path().string();
    if (exists && !files::looksLikeSqliteDatabase(file))
        return file + " is damaged: it is not an SQLite database";

    // A short wait: the store itself has waited already.
    DictionaryFailure found = failure;
    if (found != DictionaryFailure::kLockedOut)
        found =
            findEntry(EntryKind::kSamplePath, 1, waitOf(std::chrono::milliseconds(300))).failure;
    if (found == DictionaryFailure::kLockedOut)
        return file + " is locked by another program (an open sqlite3 session, say)";
    if (found == DictionaryFailure::kKeyNotOpened && exists)
        return file + " is damaged: it holds no Tamborix dictionary that can be read";
    struct statvfs space {};
    if (::statvfs(path.parent_path().c_str(), &space) == 0 && space.f_bavail == 0)
        return file + " cannot grow: its disk is full";
    return file + " cannot be used (no reason found: the disk, or another program)";
}

void requireRegistry(const std::string& what) {
    // As long as the plug-in waits for another program's store when it starts.
    if (createDictionaryKey(waitOf(kLongestStoreWait))) return;
    throw files::InputError(what + ": the sample path registry " +
                            registryProblem(DictionaryFailure::kNotStored));
}

} // namespace tbx::render
