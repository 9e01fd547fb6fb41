// What the plug-in writes to standard error, for messages shown without a desktop.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace tbx::testing {

// Runs body with standard error going to a file, and gives back what was written.
template <typename Body> std::string captureStandardError(Body body) {
    std::fflush(stderr);
    char path[] = "/tmp/tbx-stderr-XXXXXX";
    const int file = ::mkstemp(path);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(file, STDERR_FILENO);
    body();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    std::string text;
    char buffer[512];
    ::lseek(file, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(file, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(file);
    ::unlink(path);
    return text;
}

} // namespace tbx::testing
