// tbx-render's command line.
#pragma once

#include "tools/render/wav_output.h"

#include <cstdint>
#include <span>
#include <string>

namespace tbx::render {

struct Options {
    std::string plugin; // empty: tamborix.so beside the tool
    std::string kit;
    std::string midi;
    std::string output;
    std::string bankIn;
    std::string bankOut;
    bool mix = false;
    SampleFormat format = SampleFormat::Float32;
    int sampleRate = 44100;
    int blockSize = 512;
    double lengthSeconds = -1.0;
    uint16_t midiChannels = 0; // bit c lets MIDI channel c + 1 through; 0: every channel
    bool help = false;
};

// InputError with the problem for unknown options, missing or bad values, and
// option sets that cannot render (a MIDI file without an output, or the reverse).
Options parseCommandLine(std::span<const char* const> arguments);

const char* usageText();

} // namespace tbx::render
