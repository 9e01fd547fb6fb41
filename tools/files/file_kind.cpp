/*
 * Turns the result of a stat, or the errno of a failed call, into words that follow a path in a
 * message, and probes files by opening them. An empty string from the text functions means that no
 * problem was found.
 */
#include "tools/files/file_kind.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tbx::files {

std::string notRegularProblem(const struct stat& info) {
    if (S_ISREG(info.st_mode)) return {};
    if (S_ISDIR(info.st_mode)) return "is a folder";
    if (S_ISFIFO(info.st_mode)) return "is a named pipe (FIFO), not a file";
    if (S_ISCHR(info.st_mode)) return "is a character device (such as /dev/zero), not a file";
    if (S_ISBLK(info.st_mode)) return "is a block device (a disk), not a file";
    if (S_ISSOCK(info.st_mode)) return "is a socket, not a file";
    return "is not a regular file";
}

std::string unreachableProblem(const std::string& path, int error) {
    if (error == ELOOP) return "is a loop of symbolic links";
    struct stat link {};
    // ENOENT alone doesn't tell a missing name from a link whose target is missing. lstat looks at
    // the link itself, so it succeeds only for the second. It may change errno, which is why the
    // caller's value comes in as a parameter.
    if (error == ENOENT && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
        return "is a symbolic link to a missing file";
    return std::string("cannot be opened: ") + std::strerror(error);
}

std::string openProblem(const std::string& path) {
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file != nullptr) {
        std::fclose(file);
        return {};
    }
    return errno != 0 ? std::strerror(errno) : std::string();
}

bool looksLikeSqliteDatabase(const std::string& path) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) return true;
    char head[16] = {};
    const std::size_t got = std::fread(head, 1, sizeof head, in);
    std::fclose(in);
    // The text has 15 characters, and the literal's closing zero is the 16th byte compared. A file
    // of 1 to 15 bytes therefore doesn't count, while one that yields no bytes does.
    return got == 0 || (got == sizeof head && std::memcmp(head, "SQLite format 3", 16) == 0);
}

} // namespace tbx::files
