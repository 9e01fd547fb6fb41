/*
 * Starts a program directly with posix_spawn, waits for that one process and takes its CPU time
 * from the rusage that wait4 fills; a separate lookup turns a bare program name into the path the
 * spawn needs.
 */
#include "bench/kits/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

extern char** environ;

namespace tbx::bench {

ChildRun runChild(const std::vector<std::string>& argv, const std::string& standardOutput) {
    ChildRun run;
    std::vector<char*> args;
    // The pointers lead into argv's own strings, so argv must stay unchanged until the spawn; it
    // needs at least the path, as args[0] is what gets run.
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!standardOutput.empty())
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, standardOutput.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = 0;
    // posix_spawn returns the error number itself, so the message comes from failed, not errno.
    const int failed = posix_spawn(&child, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        run.error = std::strerror(failed);
        return run;
    }
    run.started = true;
    int status = 0;
    rusage usage{};
    // A signal can interrupt the wait while the child still runs; EINTR therefore waits again.
    while (wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            run.error = std::strerror(errno);
            return run;
        }
    }
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    if (WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
    return run;
}

std::string findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        // An empty PATH entry means the current folder: "/bin::/opt" tries /bin, then ".", then
        // /opt.
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

} // namespace tbx::bench
