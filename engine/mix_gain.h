// The gain one side of a voice is mixed with, from its velocity and its channel's pan
// factor and volume.
#pragma once

#include <cmath>

namespace tbx {

// Volume times pan factor is held within this either way. Hosts that send raw values
// reach any finite volume and pan, and the pan law of a huge pan is infinite as a float;
// held, 64 voices at full scale stay within 1024.
constexpr double kGainBound = 16.0;

// audio: velocity (0..1) x factor x volume, formed in double and rounded to float once.
// Within the bound it is the same float as unheld; beyond it the bound of its sign, and
// an infinite factor at a volume of 0 (no number) is silence.
[[gnu::always_inline]] inline float mixGain(double velocity, float factor, float volume) {
    const double gain = static_cast<double>(factor) * volume; // exact: two floats' product
    if (std::fabs(gain) <= kGainBound) return static_cast<float>(velocity * factor * volume);
    if (std::isnan(gain)) return 0.0f;
    return static_cast<float>(velocity * std::copysign(kGainBound, gain));
}

} // namespace tbx
