#include "platform/dialogs/message_box.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace tbx::platform {
namespace {

MessageSink installedSink = nullptr;
void* installedContext = nullptr;

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

// Starts the program, looked up on PATH, with exactly these arguments (no shell in between)
// and waits until it ends. False when it could not be started or could not show its box.
bool runDialog(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) return false;
    // The calling thread may block signals the dialog program needs.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t child = 0;
    const int started = posix_spawnp(&child, argv[0], nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (started != 0) return false;

    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        // ECHILD: a host that ignores SIGCHLD has the child reaped for it, after it has ended.
        if (errno != EINTR) return true;
    }
    // 0 is OK, 1 a box closed by the window manager; anything else means no box was shown.
    return WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1);
}

// The desktop's own dialog program, when the process runs in a desktop session and one is
// installed.
bool showOnScreen(const char* caption, const char* text) {
    if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY")) return false;
    // Without markup zenity shows its text as it is, backslashes included.
    if (runDialog({"zenity", "--error", "--no-markup", std::string("--title=") + caption,
                   std::string("--text=") + text}))
        return true;
    return runDialog({"kdialog", "--title", caption, "--error", text});
}

} // namespace

void showErrorMessage(const char* caption, const char* text) {
    if (installedSink != nullptr) {
        installedSink(installedContext, caption, text);
        return;
    }
    if (showOnScreen(caption, text)) return;
    // One write, so messages of several instances do not interleave.
    std::string line = std::string(caption) + ": " + text + "\n";
    [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
}

void setMessageSink(MessageSink sink, void* context) {
    installedSink = sink;
    installedContext = context;
}

} // namespace tbx::platform
