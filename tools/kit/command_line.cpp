/*
 * Turns the words after the convert or import command into an options struct. parseCommon walks
 * the words once, sorting them into option values and loose words; parseConvert and parseImport
 * call it, then check the folder and the number of loose words. Parsing stops at the first
 * problem, with its text in error and nullopt returned. No path is looked up here.
 */
#include "tools/kit/command_line.h"

#include "engine/capacities.h"

#include <charconv>

namespace tbx::kit {
namespace {

// Rates libsoxr converts to and a slot plays: from telephone quality to 768 kHz.
constexpr int kLowestRate = 8000;
constexpr int kHighestRate = 768000;

// The whole text must be the number: "48000Hz" stops at the H, short of end, and is refused. Empty
// text, a leading space or plus sign, and a value too big for int fail as well.
std::optional<int> wholeNumber(const std::string& text, int low, int high) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto parsed = std::from_chars(text.data(), end, value);
    if (parsed.ec != std::errc() || parsed.ptr != end || value < low || value > high)
        return std::nullopt;
    return value;
}

// The options both commands share; the words that are no option go to loose.
struct Common {
    std::string folder;
    // Stays 0 when --rate is not given; 0 cannot be typed, being below kLowestRate.
    int rate = 0;
    int firstChannel = 0;
    bool force = false;
    std::vector<std::string> loose;
};

// channels tells whether --channel-from is known; when false, that word ends up as "no such
// option".
std::optional<Common> parseCommon(const std::vector<std::string>& arguments, bool channels,
                                  std::string* error) {
    Common common;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        const bool takesValue =
            arg == "-o" || arg == "--rate" || (channels && arg == "--channel-from");
        if (takesValue) {
            if (i + 1 == arguments.size()) {
                *error = arg + " needs a value";
                return std::nullopt;
            }
            // The next word is taken whatever it looks like, so a folder name may start with a
            // dash. When an option is repeated, the last value wins.
            const std::string& value = arguments[++i];
            if (arg == "-o") {
                common.folder = value;
            } else if (arg == "--rate") {
                const auto rate = wholeNumber(value, kLowestRate, kHighestRate);
                if (!rate) {
                    *error = "--rate " + value + ": give a whole number of Hz from " +
                             std::to_string(kLowestRate) + " to " + std::to_string(kHighestRate);
                    return std::nullopt;
                }
                common.rate = *rate;
            } else {
                const auto channel = wholeNumber(value, 1, kNumChannels);
                if (!channel) {
                    *error = "--channel-from " + value + ": give a channel from 1 to " +
                             std::to_string(kNumChannels);
                    return std::nullopt;
                }
                // Typed from 1 but kept from 0: "--channel-from 10" gives 9.
                common.firstChannel = *channel - 1;
            }
        } else if (arg == "--force") {
            common.force = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            *error = arg + ": no such option";
            return std::nullopt;
        } else {
            // A lone "-" lands here too, as an option needs something after the dash.
            common.loose.push_back(arg);
        }
    }
    return common;
}

} // namespace

std::optional<ConvertOptions> parseConvert(const std::vector<std::string>& arguments,
                                           std::string* error) {
    const std::optional<Common> common = parseCommon(arguments, false, error);
    if (!common) return std::nullopt;
    // The folder is empty both without -o and with an empty word after it.
    if (common->loose.empty() || common->folder.empty()) {
        *error = common->loose.empty() ? "no files to convert" : "-o FOLDER is missing";
        return std::nullopt;
    }
    return ConvertOptions{common->loose, common->folder, common->rate, common->force};
}

std::optional<ImportOptions> parseImport(const std::vector<std::string>& arguments,
                                         std::string* error) {
    const std::optional<Common> common = parseCommon(arguments, true, error);
    if (!common) return std::nullopt;
    // The order of the messages matters: once no kit and no folder are ruled out, at least two
    // loose words remain, so loose[1] exists.
    if (common->loose.size() != 1 || common->folder.empty()) {
        *error = common->loose.empty() ? "no kit to import"
                 : common->folder.empty()
                     ? "-o FOLDER is missing"
                     : "one kit at a time: " + common->loose[1] + " is a second";
        return std::nullopt;
    }
    // Filled by position: rate and firstChannel are both int, so swapping them would still
    // compile.
    return ImportOptions{common->loose[0], common->folder, common->rate, common->firstChannel,
                         common->force};
}

} // namespace tbx::kit
