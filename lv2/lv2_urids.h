// The URIDs the face speaks, mapped once through the host's urid:map when an instance is made.
#pragma once

#include <lv2/atom/atom.h>
#include <lv2/midi/midi.h>
#include <lv2/patch/patch.h>
#include <lv2/urid/urid.h>

namespace tbx {

// Gives the rest of the code integers to compare and write in place of URI strings. All mapping
// happens in the constructor, which calls into the host and so stays off the audio thread. The
// numbers are the host's own choice: they hold only with the map that gave them and must not be
// saved in state.
struct Lv2Urids {
    // control
    explicit Lv2Urids(const LV2_URID_Map& map)
        : midiEvent(map.map(map.handle, LV2_MIDI__MidiEvent)),
          atomSequence(map.map(map.handle, LV2_ATOM__Sequence)),
          atomObject(map.map(map.handle, LV2_ATOM__Object)),
          atomPath(map.map(map.handle, LV2_ATOM__Path)),
          atomString(map.map(map.handle, LV2_ATOM__String)),
          atomUrid(map.map(map.handle, LV2_ATOM__URID)),
          patchSet(map.map(map.handle, LV2_PATCH__Set)),
          patchGet(map.map(map.handle, LV2_PATCH__Get)),
          patchProperty(map.map(map.handle, LV2_PATCH__property)),
          patchValue(map.map(map.handle, LV2_PATCH__value)) {}

    LV2_URID midiEvent;
    LV2_URID atomSequence;
    LV2_URID atomObject;
    LV2_URID atomPath;
    LV2_URID atomString;
    LV2_URID atomUrid;
    LV2_URID patchSet;
    LV2_URID patchGet;
    LV2_URID patchProperty;
    LV2_URID patchValue;
};

} // namespace tbx
