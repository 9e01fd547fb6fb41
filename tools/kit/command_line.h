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

struct ImportOptions {
    std::string source; // a Hydrogen kit (folder, drumkit.xml, .h2drumkit) or a folder of samples
    std::string folder;
    int rate = 0;         // 0: each file's own
    int firstChannel = 0; // 0..47
    bool force = false;
};

inline constexpr char kUsage[] =
    "usage: tbx-kit import SOURCE -o FOLDER [--rate HZ] [--channel-from N] [--force]\n"
    "       tbx-kit convert FILE... -o FOLDER [--rate HZ] [--force]\n";

// The options of "convert ARGS..."; nothing when they do not parse (what is wrong in error).
std::optional<ConvertOptions> parseConvert(const std::vector<std::string>& arguments,
                                           std::string* error);
// The options of "import ARGS...", the same way.
std::optional<ImportOptions> parseImport(const std::vector<std::string>& arguments,
                                         std::string* error);

} // namespace tbx::kit
