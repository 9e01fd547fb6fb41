#include "tools/kit/command_line.h"

#include <charconv>

namespace tbx::kit {
namespace {

// Rates libsoxr converts to and a slot plays: from telephone quality to 768 kHz.
constexpr int kLowestRate = 8000;
constexpr int kHighestRate = 768000;

} // namespace

std::optional<ConvertOptions> parseConvert(const std::vector<std::string>& arguments,
                                           std::string* error) {
    ConvertOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (arg == "-o" || arg == "--rate") {
            if (!hasValue) {
                *error = arg + " needs a value";
                return std::nullopt;
            }
            const std::string& value = arguments[++i];
            if (arg == "-o") {
                options.folder = value;
                continue;
            }
            const char* end = value.data() + value.size();
            const auto parsed = std::from_chars(value.data(), end, options.rate);
            if (parsed.ec != std::errc() || parsed.ptr != end || options.rate < kLowestRate ||
                options.rate > kHighestRate) {
                *error = "--rate " + value + ": give a whole number of Hz from " +
                         std::to_string(kLowestRate) + " to " + std::to_string(kHighestRate);
                return std::nullopt;
            }
        } else if (arg == "--force") {
            options.force = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            *error = arg + ": no such option";
            return std::nullopt;
        } else {
            options.files.push_back(arg);
        }
    }
    if (options.files.empty() || options.folder.empty()) {
        *error = options.files.empty() ? "no files to convert" : "-o FOLDER is missing";
        return std::nullopt;
    }
    return options;
}

} // namespace tbx::kit
