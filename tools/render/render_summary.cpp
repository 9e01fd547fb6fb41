/*
 * Turns the facts gathered during a render into indented text, one line for each output pair under
 * a headline with the length and format. summaryText appends its lines in a fixed order and leaves
 * out those that have nothing to report. Levels arrive as linear magnitudes with 1.0 as full
 * scale, and decibelText converts them only for display.
 */
#include "tools/render/render_summary.h"

#include <cmath>
#include <cstdio>

namespace tbx::render {

std::string decibelText(double level) {
    // Caught first because the logarithm of 0 is minus infinity. Half of full scale, 0.5, gives
    // "-6.0 dBFS".
    if (level <= 0.0) return "silent";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f dBFS", 20.0 * std::log10(level));
    return text;
}

std::string summaryText(const RenderFacts& facts) {
    std::string out;
    char line[256];
    const double seconds = static_cast<double>(facts.frames) / facts.sampleRate;
    std::snprintf(line, sizeof line, "%s: %.2f s (%lld frames at %d Hz), %d channel%s, %s\n",
                  facts.file.c_str(), seconds, static_cast<long long>(facts.frames),
                  facts.sampleRate, facts.fileChannels, facts.fileChannels == 1 ? "" : "s",
                  facts.pcm16 ? "16-bit" : "32-bit float");
    out += line;
    for (std::size_t p = 0; p < facts.pairs.size(); ++p) {
        // The last pair may have one side only: with 3 outputs, pair 1 gets min(2, 3 - 2) = 1.
        const int sides = std::min(2, facts.pluginOutputs - static_cast<int>(2 * p));
        const PairLevels& levels = facts.pairs[p];
        // Pairs without a name still get their line, with a blank label.
        const std::string name = p < facts.pairNames.size() ? facts.pairNames[p] : "";
        if (levels.peak <= 0.0f) {
            std::snprintf(line, sizeof line, "  %-8s silent\n", name.c_str());
        } else {
            std::snprintf(line, sizeof line, "  %-8s peak %10s   RMS %10s\n", name.c_str(),
                          decibelText(levels.peak).c_str(),
                          decibelText(pairRms(levels, facts.frames, sides)).c_str());
        }
        out += line;
    }
    // Tests whether a count exists, not its value, so a count of 0 is printed too.
    if (facts.mostVoices) {
        std::snprintf(line, sizeof line, "  voices   at most %d sounding at once\n",
                      *facts.mostVoices);
        out += line;
    }
    // Clipping takes precedence over the peak note, which is for float files alone: they can store
    // values above 1.0, 16-bit ones cannot.
    if (facts.clippedValues > 0) {
        std::snprintf(line, sizeof line,
                      "  warning: %lld values were beyond full scale and clipped\n",
                      static_cast<long long>(facts.clippedValues));
        out += line;
    } else if (!facts.pcm16 && facts.filePeak > 1.0f) {
        std::snprintf(line, sizeof line, "  note: the file peaks at %s, above full scale\n",
                      decibelText(facts.filePeak).c_str());
        out += line;
    }
    if (facts.tailWasCut)
        out += "  note: sound went on after the last event; the render stops 60 s after it\n";
    return out;
}

} // namespace tbx::render
