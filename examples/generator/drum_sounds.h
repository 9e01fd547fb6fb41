// The demo kit's sounds, synthesised: each is a list of full-scale values at
// 44.1 kHz, mono or interleaved stereo. The noise is a fixed sequence, so every
// run makes the same files.
#pragma once

#include <vector>

namespace tbx::kitgen {

constexpr int kSampleRate = 44100;

struct Sound {
    std::vector<float> values;
    int channels = 1;
};

Sound kick();
Sound snare();
Sound closedHat();
Sound pedalHat();
Sound openHat();
Sound tom(double pitchHz);
Sound clap();
Sound rim();
Sound crash();
Sound ride();
Sound cowbell();
Sound shaker();
Sound tambourine();
Sound conga(double pitchHz);
Sound claves();

} // namespace tbx::kitgen
