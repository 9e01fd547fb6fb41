/*
 * Keeps one folder between sessions as a small text file holding an absolute path and a newline.
 * Reading checks the text and then that the folder still exists, and falls back to the home
 * folder; writing makes the state folder, fills a temporary file and renames it into place. Both
 * sides find the file through stateFolder(), and a failure shows only as an empty result or an
 * early return.
 */
#include "platform/dialogs/start_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace tbx::platform {
namespace {

// More than any folder a path may name; a longer file is not ours.
constexpr size_t kLongestKeptFolder = 4096;

bool isFolder(const std::string& path) {
    struct stat info;
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Unset, empty and relative values all come back as an empty string, so callers need only test for
// empty.
std::string absoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

std::string homeFolder() {
    std::string home = absoluteVariable("HOME");
    if (!home.empty()) return home;
    // Holds the strings that entry points to, so pw_dir has to be copied into home before this
    // goes out of scope.
    std::vector<char> buffer(16384);
    struct passwd entry;
    struct passwd* found = nullptr;
    // getpwuid_r also returns 0 when the user has no entry, leaving found null, so both are
    // tested.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/')
        home = found->pw_dir;
    return home;
}

// The folder of the kept file; empty without a home to put it under. A relative XDG path is
// passed over, as the XDG base directory rules ask.
std::string stateFolder() {
    std::string base = absoluteVariable("XDG_STATE_HOME");
    if (base.empty()) {
        const std::string home = homeFolder();
        if (home.empty()) return {};
        base = home + "/.local/state";
    }
    return base + "/tamborix";
}

// Makes the folder and those above it that are missing, private to the user as XDG asks.
bool makeFolders(const std::string& folder) {
    // The search starts at 1 to pass over the root slash. For /home/a/.local the steps are /home,
    // /home/a and then, with no slash left, the whole path.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string step = folder.substr(0, slash);
        // EEXIST is also the answer when a plain file has that name, so the last step still asks
        // isFolder().
        if (::mkdir(step.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) return isFolder(folder);
    }
}

bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<size_t>(wrote);
    }
    return true;
}

std::string keptFolder() {
    const std::string folder = stateFolder();
    if (folder.empty()) return {};
    const int fd = ::open((folder + "/chooser-folder").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string text;
    char buffer[1024];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        // Tested before appending, so text passes the limit by one buffer at most, which is enough
        // for the size check below to refuse it.
        if (count <= 0 || text.size() > kLongestKeptFolder) break;
        text.append(buffer, static_cast<size_t>(count));
    }
    ::close(fd);
    // One absolute folder and its newline, as written below.
    if (text.size() < 2 || text.size() > kLongestKeptFolder || text.back() != '\n') return {};
    text.pop_back();
    // The explicit length 2 keeps the zero byte in the searched set; a path holding one would be
    // cut short at c_str().
    if (text.front() != '/' || text.find_first_of(std::string("\n\0", 2)) != std::string::npos)
        return {};
    return text;
}

} // namespace

std::string chooserStartFolder() {
    const std::string kept = keptFolder();
    if (isFolder(kept)) return kept;
    const std::string home = homeFolder();
    return isFolder(home) ? home : std::string();
}

void keepChooserFolderOf(const std::string& chosenFile) {
    const size_t slash = chosenFile.rfind('/');
    if (chosenFile.empty() || chosenFile.front() != '/' || slash == std::string::npos) return;
    // /a/b.wav keeps /a, while /b.wav has its only slash at 0 and keeps the root itself.
    const std::string chosenFolder = slash == 0 ? "/" : chosenFile.substr(0, slash);
    if (chosenFolder.find('\n') != std::string::npos || chosenFolder.size() > kLongestKeptFolder)
        return;
    const std::string folder = stateFolder();
    if (folder.empty() || !makeFolders(folder)) return;

    const std::string kept = folder + "/chooser-folder";
    std::string temporary = kept + ".XXXXXX";
    // mkostemp writes the real name over the X's, so rename and unlink below use the file just
    // made. Lying beside the kept file, it is on the same file system, as rename requires.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return;
    const bool written = writeAll(fd, chosenFolder + "\n");
    // close comes first so that the descriptor is released even after a failed write. The rename
    // runs only when both succeeded; otherwise the earlier kept file stays as it was.
    if (::close(fd) != 0 || !written || ::rename(temporary.c_str(), kept.c_str()) != 0)
        ::unlink(temporary.c_str());
}

} // namespace tbx::platform
