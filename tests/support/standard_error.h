// What the plug-in writes to standard error, for messages shown without a desktop.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace tbx::testing {

inline std::string textOfFile(int file) {
    std::string text;
    char buffer[512];
    ::lseek(file, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(file, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

// Runs body with standard error going to a file, and gives back what was written; with
// an awaited text, what was written once it ends with that text (or after ten seconds),
// for messages another thread of the plug-in writes.
template <typename Body>
std::string captureStandardError(Body body, const std::string& awaited = {}) {
    std::fflush(stderr);
    char path[] = "/tmp/tbx-stderr-XXXXXX";
    const int file = ::mkstemp(path);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(file, STDERR_FILENO);
    body();
    std::fflush(stderr);
    if (!awaited.empty()) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (std::string text = textOfFile(file);
             !text.ends_with(awaited) && std::chrono::steady_clock::now() < end;
             text = textOfFile(file))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    std::string text = textOfFile(file);
    ::close(file);
    ::unlink(path);
    return text;
}

} // namespace tbx::testing
