// How hosts and bank files know the plug-in: its id, version, names and its outputs'
// names, the same in every plug-in format.
#pragma once

#include "platform/vst/vst2_abi.h"

#include <cstdint>
#include <string>

namespace tbx {

inline constexpr int32_t kPluginUniqueId = vstFourCC('T', 'b', 'R', 'x');
// The version the plug-in announces, which banks it writes carry.
inline constexpr int32_t kPluginVersion = 1;

inline constexpr char kPluginName[] = "Tamborix";
inline constexpr char kVendorName[] = "Korvane Software";
inline constexpr char kProductName[] = "Tamborix - 48 channel VST drum machine";

// The name of output 0..7: "Tamborix master L" and "R", then "Tamborix sub 1" to "sub 3"
// for the pairs' two sides each.
// An output pair as a user picks it: "master", "sub 1" .. "sub 3".
inline std::string outputPairName(int32_t pair) {
    return pair == 0 ? std::string("master") : "sub " + std::to_string(pair);
}

inline std::string outputName(int32_t output) {
    const std::string pair = std::string(kPluginName) + " " + outputPairName(output / 2);
    if (output < 2) return pair + (output == 0 ? " L" : " R");
    return pair;
}

} // namespace tbx
