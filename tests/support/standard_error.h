// What the plug-in writes to standard error, for messages shown without a desktop.
#pragma once

#include "tests/support/temporary_folder.h"

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace tbx::testing {

inline std::string textOfFile(int file) {
    std::string text;
    char buffer[512];
    ::lseek(file, 0, SEEK_SET);
    for (int n; (n = static_cast<int>(::read(file, buffer, sizeof buffer))) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

// Runs body with standard error going to a file, and gives back what was written; with
// an awaited text, what was written once it ends with that text (or after ten seconds),
// for messages another thread of the plug-in writes.
template <typename Body>
std::string captureStandardError(Body body, const std::string& awaited = {}) {
    std::fflush(stderr);
    const std::string folder = makeTemporaryFolder("tbx-stderr-");
    const std::string path = folder + "/stderr";
#ifdef _WIN32
    const int file = ::open(path.c_str(), O_RDWR | O_CREAT | O_BINARY, 0600);
#else
    const int file = ::open(path.c_str(), O_RDWR | O_CREAT, 0600);
#endif
    const int saved = ::dup(2);
    ::dup2(file, 2);
    body();
    std::fflush(stderr);
    if (!awaited.empty()) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (std::string text = textOfFile(file);
             !text.ends_with(awaited) && std::chrono::steady_clock::now() < end;
             text = textOfFile(file))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::dup2(saved, 2);
    ::close(saved);
    std::string text = textOfFile(file);
    ::close(file);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return text;
}

} // namespace tbx::testing
