/*
 * Reads whole regular files into memory under a size limit, and writes output through a partial
 * file that a rename puts in place. On the way out, outputTarget finds the file a name leads to,
 * partialNameFor picks a name beside it, and the PendingFile constructor writes all bytes there.
 * Then commit renames, or the destructor removes what was not committed. Problems with a file are
 * thrown as InputError under the path the caller gave, even when a link led elsewhere.
 */
#include "tools/files/file_bytes.h"

#include "tools/files/file_kind.h"
#include "tools/files/input_error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>

namespace tbx::files {
namespace {

// The result of this close is lost, so code that must know whether the last bytes were written
// releases the pointer and closes the file itself. unique_ptr doesn't call it for a null file.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Owns one file descriptor, so that every throw in readFileBytes closes it. A negative number from
// a failed open is held but not closed; copying is barred because two owners would close the same
// number twice.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

// Reads errno as it stands, so it must be called before another system call can change it.
std::string lastErrorText() { return std::strerror(errno); }

} // namespace

// The unit is the largest one that gives at least 1: 999 stays "999 bytes", 1000 becomes "1.0 kB"
// and 2500000 becomes "2.5 MB".
std::string sizeText(uint64_t bytes) {
    char text[32];
    if (bytes >= 1000000000u)
        std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(bytes) / 1e9);
    else if (bytes >= 1000000u)
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    else if (bytes >= 1000u)
        std::snprintf(text, sizeof text, "%.1f kB", static_cast<double>(bytes) / 1e3);
    else
        std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
    return text;
}

std::vector<uint8_t> readFileBytes(const std::string& path, std::size_t limit,
                                   const std::string& kind) {
    // Looked at before it is opened: opening a pipe waits for a writer, a device may
    // never end. Opened without waiting, then looked at again, in case it changed.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) throw fileError(path, unreachableProblem(path, errno));
    std::string problem = notRegularProblem(info);
    if (!problem.empty()) throw fileError(path, problem);
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) throw fileError(path, unreachableProblem(path, errno));
    // Asks the open descriptor and not the path, so the answer is about the very file that will be
    // read, whatever the name points to by now.
    if (::fstat(file.get(), &info) != 0)
        throw fileError(path, "cannot be read: " + lastErrorText());
    problem = notRegularProblem(info);
    if (!problem.empty()) throw fileError(path, problem);
    auto tooLarge = [&](uint64_t size) {
        return fileError(path, "is " + sizeText(size) + "; " + kind + " of more than " +
                                   sizeText(limit) + " is not read");
    };
    if (static_cast<uint64_t>(info.st_size) > limit) throw tooLarge(info.st_size);

    std::vector<uint8_t> bytes;
    try {
        // The reported size is only a first guess. The loop goes on until read returns 0, so a
        // file that grows, or one that reports size 0 yet has contents, is still read to its end.
        bytes.resize(static_cast<std::size_t>(info.st_size));
        std::size_t have = 0;
        for (;;) {
            // One byte more than the limit allows tells a file that grew while read.
            if (bytes.size() - have < 65536) bytes.resize(std::min(have + 65536, limit + 1));
            // With a limit of 100000 and a file of that size, the first read fills 100000 bytes
            // and the buffer then grows to 100001. A read of 0 there ends the loop; one more byte
            // makes have equal to the buffer size, which is over the limit.
            if (have == bytes.size()) throw tooLarge(have);
            const ssize_t got = ::read(file.get(), bytes.data() + have, bytes.size() - have);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) throw fileError(path, "cannot be read: " + lastErrorText());
            if (got == 0) break;
            have += static_cast<std::size_t>(got);
        }
        // Drops the unused room at the end, and also covers a file that became shorter than its
        // reported size.
        bytes.resize(have);
    } catch (const std::bad_alloc&) {
        throw fileError(path, "there is not enough memory to read its " + sizeText(info.st_size));
    }
    return bytes;
}

std::string outputTarget(const std::string& path) {
    namespace fs = std::filesystem;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // Kept at once, since the calls below may change errno.
        const int error = errno;
        if (error == ELOOP) throw fileError(path, "is a loop of symbolic links");
        // A dangling link is written through, like a missing file.
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
        const fs::path link = fs::read_symlink(path, ec);
        if (ec) return path;
        // A relative link counts from the folder that holds it, not from the working folder:
        // /a/b.png linking to ../c.png gives /a/../c.png.
        return (link.is_absolute() ? link : fs::path(path).parent_path() / link).string();
    }
    if (S_ISDIR(info.st_mode)) throw fileError(path, "is a folder");
    const std::string problem = notRegularProblem(info);
    if (!problem.empty()) throw fileError(path, problem + "; give a file name");
    std::error_code ec;
    // Renaming over a link would replace the link itself, so the file at the end of the chain
    // becomes the target and the link stays.
    if (fs::is_symlink(fs::symlink_status(path, ec))) {
        const fs::path target = fs::canonical(path, ec);
        if (!ec) return target.string();
    }
    return path;
}

// Staying in the target's folder keeps the later rename within one file system, which rename
// needs. For /x/take.png and process 42 the name is /x/.take.png.partial-42.
std::string partialNameFor(const std::string& target) {
    std::filesystem::path file(target);
    std::filesystem::path name =
        "." + file.filename().string() + ".partial-" + std::to_string(::getpid());
    return (file.parent_path() / name).string();
}

PendingFile::PendingFile(const std::string& path, std::span<const uint8_t> bytes)
    : path_(path), target_(outputTarget(path)), partial_(partialNameFor(target_)) {
    FilePtr file(std::fopen(partial_.c_str(), "wb"));
    if (!file) throw fileError(path, "cannot be written: " + lastErrorText());
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    // The call stands before "&& ok" so that flush and close run even after a failed write.
    // Buffered bytes may reach the disk only here, so their results count as much as that of
    // fwrite.
    ok = std::fflush(file.get()) == 0 && ok;
    const std::string problem = lastErrorText();
    ok = std::fclose(file.release()) == 0 && ok;
    if (!ok) {
        // A constructor that throws gets no destructor call, so the partial file has to be removed
        // here.
        std::remove(partial_.c_str());
        throw fileError(path, "cannot be written: " + problem);
    }
}

PendingFile::~PendingFile() {
    if (!committed_) std::remove(partial_.c_str());
}

void PendingFile::commit() {
    if (std::rename(partial_.c_str(), target_.c_str()) != 0)
        throw fileError(path_, "cannot be written: " + lastErrorText());
    // Set only after the rename worked; after a failed one the destructor still removes the
    // partial file.
    committed_ = true;
}

void writeFileAtomically(const std::string& path, std::span<const uint8_t> bytes) {
    // The temporary lives to the end of the statement, so when commit throws its destructor cleans
    // up.
    PendingFile(path, bytes).commit();
}

} // namespace tbx::files
