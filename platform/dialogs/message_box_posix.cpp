#include "platform/dialogs/message_box.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace tbx::platform {
namespace {

// How long a dialog asked to close may take before it is killed.
constexpr std::chrono::milliseconds kGrace{250};

MessageSink installedSink = nullptr;
void* installedContext = nullptr;

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

enum class Outcome { kShown, kNotShown, kEnded };

// Starts the program, looked up on PATH, with exactly these arguments (no shell in between).
// The child's pid, or -1 when it could not be started.
pid_t spawnDialog(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) return -1;
    // The calling thread may block, and the host ignore, signals the dialog program needs; the
    // one that closes an endable box among them.
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    pid_t child = -1;
    const bool prepared =
        posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
        posix_spawnattr_setsigdefault(&attributes, &all) == 0 &&
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
    if (!prepared || posix_spawnp(&child, argv[0], nullptr, &attributes, argv.data(), environ) != 0)
        child = -1;
    posix_spawnattr_destroy(&attributes);
    return child;
}

// 0 is OK, 1 a box closed by the window manager; anything else means no box was shown.
Outcome outcomeOf(int status) {
    return WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1)
               ? Outcome::kShown
               : Outcome::kNotShown;
}

// Runs the dialog and waits until it ends.
Outcome runDialog(const std::vector<std::string>& arguments) {
    const pid_t child = spawnDialog(arguments);
    if (child < 0) return Outcome::kNotShown;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        // ECHILD: a host that ignores SIGCHLD has the child reaped for it, after it has ended.
        if (errno != EINTR) return Outcome::kShown;
    }
    return outcomeOf(status);
}

// The desktop's own dialog program, when the process runs in a desktop session and one is
// installed; run is runDialog, or an endable box's own.
template <typename Run> Outcome showOnScreen(const char* caption, const char* text, Run run) {
    if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY")) return Outcome::kNotShown;
    // Without markup zenity shows its text as it is, backslashes included.
    const Outcome zenity = run({"zenity", "--error", "--no-markup",
                                std::string("--title=") + caption, std::string("--text=") + text});
    if (zenity != Outcome::kNotShown) return zenity;
    return run({"kdialog", "--title", caption, "--error", text});
}

// One write, so messages of several instances do not interleave.
void writeToStandardError(const char* caption, const char* text) {
    std::string line = std::string(caption) + ": " + text + "\n";
    [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
}

} // namespace

void showErrorMessage(const char* caption, const char* text) {
    if (installedSink != nullptr) {
        installedSink(installedContext, caption, text);
        return;
    }
    if (showOnScreen(caption, text, runDialog) == Outcome::kShown) return;
    writeToStandardError(caption, text);
}

void EndableMessageBox::show(const char* caption, const char* text) {
    if (installedSink != nullptr) {
        installedSink(installedContext, caption, text);
        return;
    }
    const auto run = [this](const std::vector<std::string>& arguments) {
        pid_t child;
        {
            // Started under the lock, so that end() either comes first or sees the child.
            const std::lock_guard lock(mutex_);
            if (ended_) return Outcome::kEnded;
            child = spawnDialog(arguments);
            if (child < 0) return Outcome::kNotShown;
            shown_ = child;
        }
        // Waited for without reaping: until shown_ is cleared the pid still names our child,
        // so end() cannot signal another process that got the number.
        siginfo_t info;
        bool reapedElsewhere = false;
        while (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT) != 0) {
            if (errno != EINTR) {
                // ECHILD: a host that ignores SIGCHLD has the child reaped for it, once ended.
                reapedElsewhere = true;
                break;
            }
        }
        bool ended;
        {
            const std::lock_guard lock(mutex_);
            shown_ = 0;
            ended = ended_;
            changed_.notify_all();
        }
        int status = 0;
        if (!reapedElsewhere) {
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
        }
        if (ended) return Outcome::kEnded;
        return reapedElsewhere ? Outcome::kShown : outcomeOf(status);
    };
    if (showOnScreen(caption, text, run) == Outcome::kShown) return;
    writeToStandardError(caption, text);
}

void EndableMessageBox::end() {
    std::unique_lock lock(mutex_);
    ended_ = true;
    if (shown_ == 0) return;
    const auto child = static_cast<pid_t>(shown_);
    ::kill(child, SIGTERM);
    if (changed_.wait_for(lock, kGrace, [&] { return shown_ == 0; })) return;
    ::kill(child, SIGKILL);
}

void setMessageSink(MessageSink sink, void* context) {
    installedSink = sink;
    installedContext = context;
}

} // namespace tbx::platform
