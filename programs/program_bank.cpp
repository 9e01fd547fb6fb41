#include "programs/pan_law.h"
#include "programs/parameter_index.h"
#include "shell/tamborix_synth.h"

#include <cstring>

namespace tbx {

void TamborixSynth::setProgram(int32_t program) {
    curProgram = program;
    const SynthProgram& p = programs[program];

    wantEvents(0);
    // Sounding voices end at the start of the next block without playing on.
    for (Voice& voice : voices) {
        if (!voice.active.load(std::memory_order_relaxed)) continue;
        voice.stopDelta.store(0, std::memory_order_relaxed);
        voice.stopPending.store(true, std::memory_order_relaxed);
    }

    for (int32_t c = 0; c < kNumChannels; ++c) {
        SampleSlot& s = slots[c];
        s.releaseSample();
        s.volume.store(p.floatCell(paramIndex(kParamVolume, c)), std::memory_order_relaxed);
        const float pan = p.floatCell(paramIndex(kParamPan, c));
        s.gainLeft.store(panGainLeft(pan), std::memory_order_relaxed);
        s.gainRight.store(panGainRight(pan), std::memory_order_relaxed);
        s.muteGroup.store(p.intCell(paramIndex(kParamMuteGroup, c)), std::memory_order_relaxed);
        s.outputPair.store(p.intCell(paramIndex(kParamOutput, c)), std::memory_order_relaxed);
        s.rootFwd.store(p.intCell(paramIndex(kParamRootFwd, c)), std::memory_order_relaxed);
        s.rootRvs.store(p.intCell(paramIndex(kParamRootRvs, c)), std::memory_order_relaxed);
        s.sampleId.store(-1, std::memory_order_relaxed);
        s.labelId.store(-1, std::memory_order_relaxed);
    }

    wantEvents(1);
}

void TamborixSynth::setProgramName(char* name) {
    // Longer names keep their first 23 characters.
    char* field = programs[curProgram].name;
    std::strncpy(field, name, kProgramNameSize - 1);
    field[kProgramNameSize - 1] = '\0';
}

void TamborixSynth::getProgramName(char* name) {
    std::memcpy(name, programs[curProgram].name, kProgramNameSize);
}

bool TamborixSynth::getProgramNameIndexed(int32_t, int32_t index, char* text) {
    if (index < 0 || index >= kNumPrograms) return false;
    std::memcpy(text, programs[index].name, kProgramNameSize);
    return true;
}

bool TamborixSynth::copyProgram(int32_t destination) {
    if (destination < 0 || destination >= kNumPrograms) return false;
    if (destination != curProgram) programs[destination].copyFrom(programs[curProgram]);
    return true;
}

} // namespace tbx
