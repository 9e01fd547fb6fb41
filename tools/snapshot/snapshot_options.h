// tbx-snapshot's command line.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tbx::snapshot {

enum class Popup { kNone, kForward, kReverse, kAbout };

struct Options {
    std::string kit;
    std::string bank;
    std::string output;
    // Loaded through the editor's load button, as if chosen there, onto the selected channel.
    std::vector<std::string> chosen;
    int32_t channel = 0; // shown in the strip, 0..47 (1..48 on the command line)
    Popup popup = Popup::kNone;
    bool help = false;
};

// InputError naming the problem for unknown options and missing or bad values.
Options parseCommandLine(std::span<const char* const> arguments);
const char* usageText();

} // namespace tbx::snapshot
