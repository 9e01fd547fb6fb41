// The command line of tbx-kit.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tbx::kit {

struct ConvertOptions {
    std::vector<std::string> files;
    std::string folder;
    int rate = 0; // 0: each file's own
    bool force = false;
};

inline constexpr char kUsage[] = "usage: tbx-kit convert FILE... -o FOLDER [--rate HZ] [--force]\n";

// The options of "convert ARGS..."; nothing when they do not parse (what is wrong in error).
std::optional<ConvertOptions> parseConvert(const std::vector<std::string>& arguments,
                                           std::string* error);

} // namespace tbx::kit
