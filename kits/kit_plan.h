// A drum kit as read from any kit format, before anything is converted or written: what
// each channel plays and how, and what had to be left out.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tbx::kits {

struct PlannedChannel {
    std::string name;       // the kit's own label for it
    std::string samplePath; // absolute
    int rootNote = 36;      // the MIDI note that plays the sample forward
    int muteGroup = 0;      // 0 none, else 1..3
    double volume = 1.0;    // linear gain, 1.0 as recorded
    double pan = 0.5;       // as the plug-in's: 0 hard right, 0.5 centre, 1 hard left
};

struct KitPlan {
    std::string name;
    std::vector<PlannedChannel> channels; // in the kit's order, at most one per channel
    std::vector<std::string> leftOut;     // one line each: what and why
};

enum class KitReadFailure {
    none,
    unreadable, // the file cannot be opened or read
    damaged,    // not well-formed XML
    notKit,     // well-formed, but no drumkit_info at its root
};

struct KitReading {
    KitReadFailure failure = KitReadFailure::none;
    std::string message; // on failure, naming the file and what is wrong with it
    KitPlan plan;
};

// A reading that failed, with its message.
inline KitReading failedReading(KitReadFailure failure, std::string message) {
    KitReading reading;
    reading.failure = failure;
    reading.message = std::move(message);
    return reading;
}

} // namespace tbx::kits
