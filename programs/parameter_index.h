// Parameter index = group x 48 + channel.
#pragma once

#include "engine/capacities.h"

#include <cstdint>

namespace tbx {

enum ParamGroup : int32_t {
    kParamVolume = 0,    // float, linear gain
    kParamPan = 1,       // float, 0.5 centre
    kParamMuteGroup = 2, // 0 none, 1..3
    kParamOutput = 3,    // output pair 0..3
    kParamRootFwd = 4,   // MIDI note
    kParamRootRvs = 5,   // MIDI note
    kParamSampleId = 6,  // registry id, -1 none
    kParamLabelId = 7,   // registry id, -1 none
};

constexpr int32_t paramIndex(ParamGroup group, int32_t channel) {
    return group * kNumChannels + channel;
}

// Indexes from the last bound up count as label ids.
constexpr ParamGroup paramGroupOf(int32_t index) {
    int32_t group = 0;
    while (group < kNumParamGroups - 1 && index >= (group + 1) * kNumChannels)
        ++group;
    return static_cast<ParamGroup>(group);
}

constexpr int32_t paramChannelOf(int32_t index) { return index % kNumChannels; }

} // namespace tbx
