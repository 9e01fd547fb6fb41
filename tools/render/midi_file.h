// Standard MIDI Files, format 0 and 1: every channel message of every track with
// its time in seconds, tempo changes honoured.
#pragma once

#include <cstddef>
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
    double endSeconds = 0.0; // the last event of any track, meta events and end-of-track too
};

// The largest MIDI file read: songs are rarely above a megabyte, and each event of a
// file this size takes some 30 bytes of memory.
constexpr std::size_t kLargestMidiFile = 16u << 20;

// InputError with the problem alone; the caller names the file. A song whose last
// event comes later than the longest render is refused.
MidiSong parseMidiFile(std::span<const uint8_t> bytes);

// InputError naming the file.
MidiSong readMidiFile(const std::string& path);

// Keeps the messages of the MIDI channels whose bits are set (bit 0: channel 1), all of
// them for 0, and counts the note-ons again; the song's end stays where the file has it.
void keepChannels(MidiSong& song, uint16_t channels);

} // namespace tbx::render
