// Linear pan law that keeps the centre at full gain on both sides.
#pragma once

namespace tbx {

constexpr float panGainLeft(float pan) { return pan < 0.5f ? 2.0f * pan : 1.0f; }

constexpr float panGainRight(float pan) { return pan > 0.5f ? 2.0f * (1.0f - pan) : 1.0f; }

} // namespace tbx
