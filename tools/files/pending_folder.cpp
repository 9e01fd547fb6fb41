/*
 * Checks whether a folder may be the output, then builds it under a partial name and swaps it in
 * by rename. checkFolderOutput only looks and throws. The PendingFolder constructor makes an empty
 * partial folder, the caller fills it through partialPath, and commit moves it into place. Until
 * commit succeeds, the destructor deletes the partial folder.
 */
#include "tools/files/pending_folder.h"

#include "tools/files/file_bytes.h"
#include "tools/files/file_kind.h"
#include "tools/files/input_error.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace tbx::files {
namespace {

namespace fs = std::filesystem;

// The folder's name with every link and other spelling resolved, whether it is there or not.
fs::path resolved(const std::string& path) {
    std::error_code ec;
    fs::path place = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec) place = path;
    if (place.filename().empty()) place = place.parent_path(); // "kit/" is "kit"
    return place;
}

// Compares whole path components, so "/a/kit2/x" is not inside "/a/kit"; a path equal to the
// folder counts as inside.
bool inside(const fs::path& file, const fs::path& folder) {
    auto f = file.begin();
    for (auto d = folder.begin(); d != folder.end(); ++d, ++f)
        if (f == file.end() || *f != *d) return false;
    return true;
}

} // namespace

void checkFolderOutput(const NamedFile& folder, std::span<const NamedFile> inputs, bool replace) {
    struct stat info {};
    // lstat also sees a dangling link, which the stat below then refuses; a link to a folder
    // passes.
    if (::lstat(folder.path.c_str(), &info) == 0) {
        if (::stat(folder.path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            throw fileError(folder.path, folder.role + " is not a folder; give a folder name");
        if (!replace)
            throw fileError(folder.path,
                            "already exists; give --force to replace it; nothing was written");
    }
    const fs::path place = resolved(folder.path);
    for (const NamedFile& input : inputs)
        if (inside(resolved(input.path), place))
            throw fileError(folder.path, folder.role + " holds " + input.role + " " + input.path +
                                             ", which replacing it would remove; nothing was "
                                             "written");
}

PendingFolder::PendingFolder(const std::string& path)
    : target_(path), partial_(partialNameFor(resolved(path).string())) {
    std::error_code ec;
    fs::remove_all(partial_, ec); // a partial of an earlier run that had our id
    if (::mkdir(partial_.c_str(), 0777) != 0)
        throw fileError(target_, std::string("cannot be written: ") + std::strerror(errno));
}

PendingFolder::~PendingFolder() {
    if (committed_) return;
    std::error_code ec;
    fs::remove_all(partial_, ec);
}

void PendingFolder::commit() {
    // Resolved again, so when the name is a link, the folder it leads to is replaced and the link
    // stays.
    const std::string target = resolved(target_).string();
    const std::string old = target + ".old-" + std::to_string(::getpid());
    std::error_code ec;
    const bool replacing = fs::is_directory(target, ec);
    // Moved aside first, because rename cannot replace a folder that has files in it.
    if (replacing && std::rename(target.c_str(), old.c_str()) != 0)
        throw fileError(target_, std::string("cannot be replaced: ") + std::strerror(errno));
    if (std::rename(partial_.c_str(), target.c_str()) != 0) {
        // Kept now, since the rename back may overwrite errno.
        const std::string why = std::strerror(errno);
        if (replacing) std::rename(old.c_str(), target.c_str());
        throw fileError(target_, "cannot be written: " + why);
    }
    committed_ = true;
    if (replacing) fs::remove_all(old, ec);
}

} // namespace tbx::files
