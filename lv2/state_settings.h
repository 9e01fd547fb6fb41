// The six settings of a channel a program's state keeps as numbers, in the order the values
// vector holds them, and the range each is held to when a state comes back.
#pragma once

#include "engine/capacities.h"
#include "programs/parameter_index.h"

#include <array>
#include <cstdint>

namespace tbx {

struct StateSetting {
    ParamGroup group;
    bool isFloat;
    float lowest;
    float highest;
};

inline constexpr std::array<StateSetting, 6> kStateSettings = {{
    {kParamVolume, true, 0.0f, 16.0f},
    {kParamPan, true, 0.0f, 1.0f},
    {kParamMuteGroup, false, 0.0f, 3.0f},
    {kParamOutput, false, 0.0f, kNumOutputPairs - 1.0f},
    {kParamRootFwd, false, 0.0f, 127.0f},
    {kParamRootRvs, false, 0.0f, 127.0f},
}};

inline constexpr uint32_t kStateValueCount = kStateSettings.size() * kNumChannels;

} // namespace tbx
