// How the strip turns parameter values into its controls' values and back.
#pragma once

#include <cmath>
#include <cstdint>

namespace tbx {

// What a name field without a name shows; never its text.
inline constexpr const char* kNoLabel = "<empty>";

// A whole-number parameter as the synth stores it: cut toward zero. Out of the int
// range (or NaN) is no id and no button.
inline int32_t truncated(float value) {
    if (!(value > -2147483648.0f && value < 2147483648.0f)) return -1;
    return static_cast<int32_t>(value);
}

// The fader's position is the cube root of the volume; a volume of 0 or below (which
// has no real cube root) puts it at the bottom, and the slider keeps one above 1 on
// its track.
inline float faderPosition(float volume) {
    if (!(volume > 0.0f)) return 0.0f;
    return static_cast<float>(std::pow(static_cast<double>(volume), 0.3333333333333333));
}

// The volume of a fader position: its cube.
inline float faderVolume(float position) {
    return static_cast<float>(std::pow(static_cast<double>(position), 3.0));
}

} // namespace tbx
