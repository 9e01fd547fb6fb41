// The channels' sample paths and names as patch: properties: a patch:Set or patch:Get from
// the events port read into a request, and a property's value written back as a patch:Set.
#pragma once

#include "engine/capacities.h"
#include "lv2/lv2_urids.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <string_view>

namespace tbx {

// The longest path or name a message carries, in bytes; a longer one is refused.
inline constexpr uint32_t kLongestPatchText = 1023;

enum class PatchProperty : uint8_t { kSample, kName };

// A value copied out of the host's buffer, so that it outlives the block it came in; small
// enough for a host's worker ring.
struct PatchValue {
    PatchProperty property = PatchProperty::kSample;
    uint8_t tooLong = 0; // the host's text did not fit: the request is refused
    int16_t channel = 0;
    uint32_t size = 0; // bytes of text, without the terminating zero
    char text[kLongestPatchText + 1] = {};

    std::string_view view() const { return {text, size}; }
};

struct PatchRequest {
    enum Kind { kNone, kSet, kGetOne, kGetAll } kind = kNone;
    PatchValue value; // kSet: the property and its new value; kGetOne: the property
};

// The 96 property URIDs, mapped once.
class PatchUris {
  public:
    // control
    explicit PatchUris(const LV2_URID_Map& map);

    // false for a property of another plug-in
    bool find(LV2_URID urid, PatchProperty& property, int16_t& channel) const;
    LV2_URID urid(PatchProperty property, int32_t channel) const {
        return property == PatchProperty::kSample ? sample_[channel] : name_[channel];
    }

  private:
    LV2_URID sample_[kNumChannels];
    LV2_URID name_[kNumChannels];
};

// audio: what an event body asks; kNone for anything else (another object, a property of
// another plug-in, a value of the wrong type). Never allocates.
PatchRequest readPatchRequest(const LV2_Atom* atom, const Lv2Urids& urids, const PatchUris& uris);

// audio: a patch:Set of the value at frame 0 into a forge positioned inside a sequence;
// false, with the forge unchanged, when it does not fit in what is left.
bool writePatchSet(LV2_Atom_Forge& forge, const Lv2Urids& urids, const PatchUris& uris,
                   PatchProperty property, int32_t channel, std::string_view text);

} // namespace tbx
