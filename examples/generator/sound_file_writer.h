// WAV sample files and Standard MIDI Files, written for the demo kit, the tests
// and the benchmarks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tbx::kitgen {

// Interleaved 16-bit values as a PCM WAV of 8 or 16 bits; an 8-bit file keeps
// each value's high byte. false when the file cannot be written.
bool writeWav(const std::string& path, const std::vector<int16_t>& interleaved, int channels,
              int bits, int sampleRate);

// Full-scale floats to 16-bit values, rounded and clipped.
std::vector<int16_t> toPcm(const std::vector<float>& values);

struct TrackEvent {
    uint32_t tick = 0;
    std::vector<uint8_t> bytes; // a channel message, or FF type length data for a meta event
};

// A tempo change as a meta event's bytes.
std::vector<uint8_t> tempoEvent(double beatsPerMinute);

// A Standard MIDI File of the given format with its tracks; events of a track are
// sorted by tick (stable), end-of-track is added. With runningStatus, repeated
// status bytes of channel messages are left out.
std::vector<uint8_t> encodeMidiFile(int format, int ticksPerQuarter,
                                    std::vector<std::vector<TrackEvent>> tracks,
                                    bool runningStatus = true);

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace tbx::kitgen
