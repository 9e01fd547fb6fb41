// Every capacity of the instrument, in one place.
#pragma once

#include <cstdint>

namespace tbx {

constexpr int32_t kNumPrograms = 32;
constexpr int32_t kNumChannels = 48;
constexpr int32_t kNumParamGroups = 8;
constexpr int32_t kNumParams = kNumParamGroups * kNumChannels; // 384
constexpr int32_t kNumVoices = 64;
constexpr int32_t kNumInputs = 0;
constexpr int32_t kNumOutputs = 8;
constexpr int32_t kNumOutputPairs = kNumOutputs / 2;
constexpr int32_t kProgramNameSize = 24; // 23 characters and the terminator
// Channels the editor asks to hear between two audio calls; a click past them is dropped.
// A hand clicks a few times a second, a host calls dozens of times.
constexpr uint32_t kAuditionQueueCapacity = 16;

} // namespace tbx
