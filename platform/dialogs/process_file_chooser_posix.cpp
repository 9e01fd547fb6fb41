#include "platform/dialogs/process_file_chooser.h"

#include "platform/dialogs/chosen_paths.h"
#include "platform/dialogs/dialog_programs.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>
#include <utility>

extern char** environ;

namespace tbx::platform {
namespace {

// How long a chooser asked to close may take before it is killed.
constexpr std::chrono::milliseconds kGrace{250};

bool isExecutableFile(const std::string& file) {
    struct stat info;
    return ::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(file.c_str(), X_OK) == 0;
}

// Moves a descriptor above the standard three, so that setting up the child's 0, 1 and 2 cannot
// overwrite it (a host may have closed its own standard streams).
int aboveStandardStreams(int fd) {
    if (fd > STDERR_FILENO) return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(fd);
    return moved;
}

// Starts the program with exactly these arguments, no shell in between: input from /dev/null,
// output into outputEnd, errors discarded, and none of our other descriptors. The child's pid,
// or -1 when it could not be started.
pid_t spawn(const std::vector<std::string>& command, int outputEnd) {
    std::vector<char*> argv;
    for (const std::string& argument : command)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return -1;
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return -1;
    }
    // The host may block or ignore signals the chooser lives by, SIGTERM and SIGPIPE among them.
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    const bool prepared =
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0 &&
        posix_spawn_file_actions_adddup2(&actions, outputEnd, STDOUT_FILENO) == 0 &&
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0) == 0 &&
        posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1) == 0 &&
        posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
        posix_spawnattr_setsigdefault(&attributes, &all) == 0 &&
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
    pid_t child = -1;
    if (!prepared || posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), environ) != 0)
        child = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

// More than any real choice of several files holds; a longer answer has failed.
constexpr size_t kLongestMultipleAnswer = 4 << 20;

} // namespace

ProcessFileChooser::ProcessFileChooser(std::vector<std::string> folders)
    : folders_(std::move(folders)) {}

ProcessFileChooser::~ProcessFileChooser() { cancel(); }

bool ProcessFileChooser::start(const FileRequest& request, const std::string& startFolder) {
    if (isRunning() || request.filters.empty()) return false;
    longestPath_ = request.longestPath;
    multiple_ = request.multiple;
    // Kept up to one byte past the longest path and its newline: enough to call it too long.
    longestAnswer_ = longestPath_ + 2;
    if (multiple_ && longestAnswer_ < kLongestMultipleAnswer)
        longestAnswer_ = kLongestMultipleAnswer;
    for (auto [program, name] : {std::pair{DialogProgram::kZenity, "zenity"},
                                 std::pair{DialogProgram::kKdialog, "kdialog"}}) {
        for (const std::string& folder : folders_) {
            const std::string file = folder + "/" + name;
            if (isExecutableFile(file) &&
                startProgram(dialogProgramCommand(program, file, request, startFolder)))
                return true;
        }
    }
    return false;
}

FileChooser::Status ProcessFileChooser::poll(std::vector<std::string>* paths) {
    using Status = FileChooser::Status;
    if (!isRunning()) return Status::kFailed;
    readOutput();
    int status = 0;
    pid_t ended;
    do {
        ended = ::waitpid(child_, &status, WNOHANG);
    } while (ended < 0 && errno == EINTR);
    if (ended == 0) return Status::kRunning;
    Status outcome;
    if (ended == child_) {
        readOutput(); // what it wrote just before it ended
        outcome = !WIFEXITED(status)         ? Status::kFailed
                  : WEXITSTATUS(status) == 0 ? chosen(paths)
                  : WEXITSTATUS(status) == 1 ? Status::kCancelled
                                             : Status::kFailed;
    } else {
        // Reaped by someone else: a host that handles or ignores SIGCHLD. Its end then shows
        // as the end of its output; an answer means it was chosen, none that it was closed.
        if (output_ >= 0) return Status::kRunning;
        outcome = answer_.empty() ? Status::kCancelled : chosen(paths);
    }
    forget();
    return outcome;
}

void ProcessFileChooser::cancel() {
    if (!isRunning()) return;
    // Signalled only while it is still our unreaped child, so its pid cannot name another.
    if (waitWithin(std::chrono::milliseconds{0}) == Wait::kAlive) {
        ::kill(child_, SIGTERM);
        if (waitWithin(kGrace) == Wait::kAlive) {
            ::kill(child_, SIGKILL);
            int status = 0;
            while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }
    forget();
}

bool ProcessFileChooser::startProgram(const std::vector<std::string>& command) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    const int readEnd = aboveStandardStreams(ends[0]);
    const int writeEnd = aboveStandardStreams(ends[1]);
    pid_t child = -1;
    if (readEnd >= 0 && writeEnd >= 0 && ::fcntl(readEnd, F_SETFL, O_NONBLOCK) == 0)
        child = spawn(command, writeEnd);
    if (writeEnd >= 0) ::close(writeEnd);
    if (child <= 0) {
        if (readEnd >= 0) ::close(readEnd);
        return false;
    }
    child_ = child;
    output_ = readEnd;
    answer_.clear();
    return true;
}

// Reads what the chooser has written so far; closes the pipe at its end. Past the longest
// answer nothing more is kept: what is kept already fails.
void ProcessFileChooser::readOutput() {
    char buffer[4096];
    while (output_ >= 0) {
        const ssize_t count = ::read(output_, buffer, sizeof buffer);
        if (count > 0) {
            const size_t room = longestAnswer_ - answer_.size();
            const size_t kept = static_cast<size_t>(count) < room ? count : room;
            answer_.append(buffer, kept);
            continue;
        }
        if (count < 0 && errno == EINTR) continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        ::close(output_);
        output_ = -1;
    }
}

// The answer of a chooser that says it has chosen: a path a line.
FileChooser::Status ProcessFileChooser::chosen(std::vector<std::string>* paths) const {
    std::optional<std::vector<std::string>> checked =
        choosablePathLines(answer_, multiple_, longestPath_);
    if (!checked) return FileChooser::Status::kFailed;
    if (paths != nullptr) *paths = std::move(*checked);
    return FileChooser::Status::kChosen;
}

// Reaps the child if it ends within the time; kGone also when someone else reaped it.
ProcessFileChooser::Wait ProcessFileChooser::waitWithin(std::chrono::milliseconds time) const {
    const auto deadline = std::chrono::steady_clock::now() + time;
    for (;;) {
        int status = 0;
        const pid_t ended = ::waitpid(child_, &status, WNOHANG);
        if (ended == child_ || (ended < 0 && errno != EINTR)) return Wait::kGone;
        if (ended == 0) {
            if (std::chrono::steady_clock::now() >= deadline) return Wait::kAlive;
            std::this_thread::sleep_for(std::chrono::milliseconds{2});
        }
    }
}

void ProcessFileChooser::forget() {
    if (output_ >= 0) ::close(output_);
    output_ = -1;
    child_ = -1;
}

} // namespace tbx::platform
