// A fresh folder of the test's own under the system's temporary folder.
#pragma once

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace tbx::testing {

// Made new, never one that was there (other tests run beside); empty when none could be made.
inline std::string makeTemporaryFolder(const std::string& prefix) {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) return {};
    std::mt19937_64 random(std::random_device{}() ^
                           std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path folder =
            base / (prefix + std::to_string(random() % 1000000000));
        if (std::filesystem::create_directory(folder, error)) return folder.generic_string();
    }
    return {};
}

} // namespace tbx::testing
