/*
 * Makes a temporary folder and reaches each place in it through directory descriptors, one step at
 * a time, instead of joined paths. makeFolders and createFile both go through openFolder, which
 * makes missing steps on its way and returns a descriptor the caller must close. path_ alone says
 * who owns the folder: the object holding it removes the folder, and an empty one removes nothing.
 */
#include "kits/unpack_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

namespace tbx::kits {

namespace {

// Reads errno, so it must be called before anything else can change it.
std::string lastError() { return std::strerror(errno); }

// A step's name that is there as something other than a folder is refused, a link above all.
std::string notFolderError(const std::string& name) {
    // A plain file in a folder's place gives ENOTDIR; a link refused by O_NOFOLLOW may give
    // either, depending on the system.
    return errno == ENOTDIR || errno == ELOOP ? name + " is there already as something else"
                                              : name + ": " + lastError();
}

} // namespace

UnpackFolder UnpackFolder::make(std::string& error) {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) {
        error = "no temporary folder: " + ec.message();
        return {};
    }
    // mkdtemp writes over the six X's in place, so name must be writable and holds the real path
    // afterwards.
    std::string name = (base / "tbx-kit-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) { // mode 0700: no one else reads or adds to it
        error = "cannot make a temporary folder in " + base.string() + ": " + lastError();
        return {};
    }
    UnpackFolder folder;
    folder.path_ = std::move(name);
    return folder;
}

UnpackFolder::~UnpackFolder() {
    // remove_all removes links themselves, never what they name; none is made here anyway.
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

// exchange leaves other surely empty, which a plain string move does not promise; otherwise
// other's destructor could remove the folder now owned here.
UnpackFolder::UnpackFolder(UnpackFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}

UnpackFolder& UnpackFolder::operator=(UnpackFolder&& other) noexcept {
    if (this != &other) {
        // Takes over the old folder and removes it at the end of this block. Without the check for
        // self-assignment, that would remove the folder being kept.
        UnpackFolder gone(std::move(*this));
        path_ = std::exchange(other.path_, {});
    }
    return *this;
}

int UnpackFolder::openFolder(const FolderSteps& steps, std::size_t count, std::string& error) {
    // Each step is opened from the one before without following links, so nothing the
    // archive made can lead a write out of the folder.
    int fd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        error = "the temporary folder " + path_ + ": " + lastError();
        return -1;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const char* name = steps[i].c_str();
        // EEXIST passes whatever the name belongs to; the openat below settles whether it is a
        // folder.
        if (::mkdirat(fd, name, 0755) != 0 && errno != EEXIST) {
            error = steps[i] + ": " + lastError();
            ::close(fd);
            return -1;
        }
        const int next = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // The message is made before close, which may change errno.
        if (next < 0) error = notFolderError(steps[i]);
        ::close(fd);
        if (next < 0) return -1;
        fd = next;
    }
    return fd;
}

bool UnpackFolder::makeFolders(const FolderSteps& steps, std::string& error) {
    const int fd = openFolder(steps, steps.size(), error);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

UnpackFolder::NewFile UnpackFolder::createFile(const FolderSteps& steps, std::string& error) {
    if (steps.empty()) {
        error = "a file without a name";
        return {};
    }
    // All steps but the last are folders: for "snare", "1.wav" this opens "snare", and the file is
    // then made inside it.
    const int folder = openFolder(steps, steps.size() - 1, error);
    if (folder < 0) return {};
    const std::string& name = steps.back();
    // Never onto or through anything that is there already.
    const int fd =
        ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) error = errno == EEXIST ? name + " is there already" : name + ": " + lastError();
    ::close(folder);
    return NewFile(fd);
}

UnpackFolder::NewFile::~NewFile() {
    if (fd_ >= 0) ::close(fd_);
}

UnpackFolder::NewFile::NewFile(NewFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

UnpackFolder::NewFile& UnpackFolder::NewFile::operator=(NewFile&& other) noexcept {
    if (this != &other) {
        // An error from this close is lost, as in the destructor; call close() first to learn of
        // it.
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

bool UnpackFolder::NewFile::write(const void* data, std::size_t size, std::string& error) {
    const char* bytes = static_cast<const char*>(data);
    // write may take only part of the data: if 4096 of 10000 bytes go out, the next round offers
    // the other 5904. A size of 0 succeeds without a call.
    while (size > 0) {
        const ssize_t written = ::write(fd_, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        // Zero counts as failure too, or the loop could go round forever.
        if (written <= 0) {
            error = written < 0 ? lastError() : "nothing could be written";
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool UnpackFolder::NewFile::close(std::string& error) {
    // Given up before closing, so the destructor cannot close the same number again, even after a
    // failure. A second call finds -1 and returns true.
    const int fd = std::exchange(fd_, -1);
    if (fd >= 0 && ::close(fd) != 0) {
        error = lastError();
        return false;
    }
    return true;
}

} // namespace tbx::kits
