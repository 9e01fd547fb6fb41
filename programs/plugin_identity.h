// How hosts and bank files know the plug-in: its unique id and its version.
#pragma once

#include "platform/vst/vst2_abi.h"

#include <cstdint>

namespace tbx {

inline constexpr int32_t kPluginUniqueId = vstFourCC('T', 'b', 'R', 'x');
// The version the plug-in announces, which banks it writes carry.
inline constexpr int32_t kPluginVersion = 1;

} // namespace tbx
