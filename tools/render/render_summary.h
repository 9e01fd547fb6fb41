// The few lines printed after a render: length, peak and RMS per output pair,
// the most voices sounding at once, and anything the listener should know.
#pragma once

#include "tools/render/output_stage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tbx::render {

struct RenderFacts {
    std::string file;
    int64_t frames = 0;
    int sampleRate = 44100;
    int fileChannels = 0;
    bool pcm16 = false;
    std::vector<std::string> pairNames;
    std::vector<PairLevels> pairs;
    int pluginOutputs = 0;
    float filePeak = 0.0f;
    int64_t clippedValues = 0;
    std::optional<int> mostVoices;
    bool tailWasCut = false;
};

std::string summaryText(const RenderFacts& facts);

// "-6.0 dBFS", or "silent" for 0.
std::string decibelText(double level);

} // namespace tbx::render
