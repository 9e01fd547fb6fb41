// The longest render the tool makes, given with --length or by a song's last event:
// a day, which keeps every frame count far inside 64 bits at any rate.
#pragma once

namespace tbx::render {

constexpr double kLongestRenderSeconds = 24 * 3600.0;

} // namespace tbx::render
