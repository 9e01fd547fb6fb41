// The values a channel's settings may take, as a kit file writes them and as a bank's
// parameters hold them; the plug-in would clamp or cut what lies outside, silently.
#pragma once

#include "engine/capacities.h"

#include <cstdint>

namespace tbx::kits {

constexpr float kLoudestVolume = 16.0f; // +24 dB: far past any useful gain, short of a mistake
constexpr int32_t kLastMuteGroup = 3;
constexpr int32_t kLastOutputPair = kNumOutputPairs - 1;
constexpr int32_t kLastNote = 127;

} // namespace tbx::kits
