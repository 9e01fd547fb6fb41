#include "shell/tamborix_synth.h"

#include <algorithm>

namespace tbx {

void TamborixSynth::process(float**, float**, int32_t) {}

void TamborixSynth::processReplacing(float**, float** outputs, int32_t sampleFrames) {
    if (sampleFrames <= 0) return;
    for (int32_t o = 0; o < kNumOutputs; ++o) std::fill_n(outputs[o], sampleFrames, 0.0f);
}

} // namespace tbx
