// Standard MIDI Files put together byte by byte, so a test shows exactly what
// the reader gets, broken files included.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace tbx::testing {

using Bytes = std::vector<uint8_t>;

inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Bytes word32(uint32_t v) {
    return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

inline Bytes midiHeader(uint16_t format, uint16_t tracks, uint16_t division) {
    return Bytes{'M',
                 'T',
                 'h',
                 'd',
                 0,
                 0,
                 0,
                 6,
                 uint8_t(format >> 8),
                 uint8_t(format),
                 uint8_t(tracks >> 8),
                 uint8_t(tracks),
                 uint8_t(division >> 8),
                 uint8_t(division)};
}

// A track chunk around the given event bytes (end of track not added).
inline Bytes midiTrack(const Bytes& events) {
    return Bytes{'M', 'T', 'r', 'k'} + word32(static_cast<uint32_t>(events.size())) + events;
}

inline const Bytes kEndOfTrack = {0x00, 0xFF, 0x2F, 0x00};

} // namespace tbx::testing
