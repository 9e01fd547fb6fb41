// tbx-snapshot's command line.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tbx::snapshot {

enum class Popup { kNone, kForward, kReverse, kAbout };

struct Options {
    std::string kit;
    std::string bank;
    std::string output;
    int32_t channel = 0; // shown in the strip, 0..47 (1..48 on the command line)
    Popup popup = Popup::kNone;
    bool help = false;
};

// InputError naming the problem for unknown options and missing or bad values.
Options parseCommandLine(std::span<const char* const> arguments);
const char* usageText();

} // namespace tbx::snapshot
