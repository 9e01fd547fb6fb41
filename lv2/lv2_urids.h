// The URIDs the face speaks, mapped once through the host's urid:map when an instance is made.
#pragma once

#include <lv2/atom/atom.h>
#include <lv2/midi/midi.h>
#include <lv2/urid/urid.h>

namespace tbx {

struct Lv2Urids {
    // control
    explicit Lv2Urids(const LV2_URID_Map& map)
        : midiEvent(map.map(map.handle, LV2_MIDI__MidiEvent)),
          atomSequence(map.map(map.handle, LV2_ATOM__Sequence)) {}

    LV2_URID midiEvent;
    LV2_URID atomSequence;
};

} // namespace tbx
