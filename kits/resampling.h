// Sample-rate conversion with libsoxr at its high quality.
#pragma once

#include <string>
#include <vector>

namespace tbx::kits {

// control: interleaved frames of channels at fromRate into *out at toRate, the whole sound
// (the filter's tail flushed). False, with libsoxr's words in error, when it fails.
bool resample(const std::vector<float>& in, int channels, int fromRate, int toRate,
              std::vector<float>* out, std::string* error);

} // namespace tbx::kits
