// Standard MIDI Files, format 0 and 1: every channel message of every track with
// its time in seconds, tempo changes honoured.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tbx::render {

// One channel voice message (note, controller, program, pressure, pitch bend).
struct MidiMessage {
    double seconds = 0.0;
    uint8_t bytes[3] = {};
    uint8_t size = 0; // 2 or 3
};

struct MidiSong {
    int format = 0;
    int trackCount = 0;
    std::vector<MidiMessage> messages; // in time order; equal times keep file order
    int noteOns = 0;                   // with a velocity above 0
};

// InputError with the problem alone; the caller names the file. A song whose last
// event comes later than the longest render is refused.
MidiSong parseMidiFile(std::span<const uint8_t> bytes);

// InputError naming the file.
MidiSong readMidiFile(const std::string& path);

} // namespace tbx::render
