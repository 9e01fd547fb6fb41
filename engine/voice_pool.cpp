#include "shell/tamborix_synth.h"

namespace tbx {

void TamborixSynth::clearVoices() {
    for (Voice& voice : voices) voice.active.store(false, std::memory_order_relaxed);
}

int32_t TamborixSynth::processEvents(VstEvents*) { return 1; }

} // namespace tbx
