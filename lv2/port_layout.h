// The ports, in the order the bundle declares them: the host's events (MIDI and patch
// messages), the notifications back, the eight outputs, then one control input for each of
// the six settings of every channel, in the parameters' own order (all 48 volumes, then all
// pans, ...), so that control port = first control port + parameter index.
#pragma once

#include "engine/capacities.h"
#include "programs/parameter_index.h"

#include <cstdint>

namespace tbx {

inline constexpr uint32_t kLv2EventsPort = 0;
inline constexpr uint32_t kLv2NotifyPort = 1;
inline constexpr uint32_t kLv2FirstOutputPort = 2;
inline constexpr uint32_t kLv2FirstControlPort = kLv2FirstOutputPort + kNumOutputs;
// Volume, pan, mute group, output pair, forward root, reverse root; ids are no ports.
inline constexpr int32_t kLv2ControlGroups = kParamSampleId;
inline constexpr uint32_t kLv2ControlPorts = kLv2ControlGroups * kNumChannels;
inline constexpr uint32_t kLv2PortCount = kLv2FirstControlPort + kLv2ControlPorts;

constexpr uint32_t lv2ControlPort(int32_t parameterIndex) {
    return kLv2FirstControlPort + static_cast<uint32_t>(parameterIndex);
}
// -1 for a port that is no control
constexpr int32_t lv2ParameterOfPort(uint32_t port) {
    return port >= kLv2FirstControlPort && port < kLv2PortCount
               ? static_cast<int32_t>(port - kLv2FirstControlPort)
               : -1;
}

} // namespace tbx
