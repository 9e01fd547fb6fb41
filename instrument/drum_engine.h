// The engine as the instrument plays it: the 48 slots over one audio epoch, the voice pool
// over the slots and the renderer over the voices, built in that order. Everything that
// plays the channels (the instrument, the engine's tests, the render tool's voice count)
// assembles them here.
#pragma once

#include "engine/capacities.h"
#include "engine/renderer.h"
#include "engine/voice_pool.h"
#include "samples/audio_epoch.h"
#include "samples/sample_slot.h"

namespace tbx {

struct DrumEngine {
    // control; the renderer chooses its kernels here
    DrumEngine() {
        for (SampleSlot& slot : slots)
            slot.audioEpoch = &audioEpoch;
    }
    DrumEngine(const DrumEngine&) = delete;
    DrumEngine& operator=(const DrumEngine&) = delete;

    // Counts the audio calls, so that a slot frees its data only once no call reads it.
    // Declared before the slots, which refer to it until they are destroyed.
    AudioEpoch audioEpoch;
    SampleSlot slots[kNumChannels];
    VoicePool voices{slots};
    Renderer renderer{voices};
};

} // namespace tbx
