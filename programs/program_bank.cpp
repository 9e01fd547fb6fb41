#include "programs/pan_law.h"
#include "programs/parameter_index.h"
#include "samples/sample_registry.h"
#include "shell/tamborix_synth.h"

#include <cstring>
#include <string>

namespace tbx {

void TamborixSynth::setProgram(int32_t program) {
    curProgram.store(program, std::memory_order_relaxed);
    const SynthProgram& p = programs[program];
    // One whole-number setting of channel c into its slot, and on to the editor.
    const auto applyWholeNumber = [&](std::atomic<int32_t>& setting, ParamGroup group, int32_t c) {
        const int32_t value = p.intCell(paramIndex(group, c));
        setting.store(value, std::memory_order_relaxed);
        tellEditor(paramIndex(group, c), static_cast<float>(value));
    };

    wantEvents(0);
    // Sounding voices end at the start of the next block without playing on.
    for (Voice& voice : voices) {
        if (!voice.active.load(std::memory_order_relaxed)) continue;
        voice.stopDelta.store(0, std::memory_order_relaxed);
        voice.stopPending.store(true, std::memory_order_release);
    }

    for (int32_t c = 0; c < kNumChannels; ++c) {
        SampleSlot& s = slots[c];
        s.releaseSample();
        const float volume = p.floatCell(paramIndex(kParamVolume, c));
        s.volume.store(volume, std::memory_order_relaxed);
        tellEditor(paramIndex(kParamVolume, c), volume);
        const float pan = p.floatCell(paramIndex(kParamPan, c));
        s.gainLeft.store(panGainLeft(pan), std::memory_order_relaxed);
        s.gainRight.store(panGainRight(pan), std::memory_order_relaxed);
        tellEditor(paramIndex(kParamPan, c), pan);
        applyWholeNumber(s.muteGroup, kParamMuteGroup, c);
        applyWholeNumber(s.outputPair, kParamOutput, c);
        applyWholeNumber(s.rootFwd, kParamRootFwd, c);
        applyWholeNumber(s.rootRvs, kParamRootRvs, c);
        s.sampleId.store(-1, std::memory_order_relaxed);
        s.labelId.store(-1, std::memory_order_relaxed);

        const int32_t sampleId = p.intCell(paramIndex(kParamSampleId, c));
        const int32_t labelId = p.intCell(paramIndex(kParamLabelId, c));
        // The program keeps its ids when the file cannot be had, so that applying it
        // again tries once more; the lookup and the reader show their own messages.
        if (sampleId != -1) {
            const std::string path = lookupSamplePath(sampleId);
            if (s.loadWav(path.c_str())) {
                s.sampleId.store(sampleId, std::memory_order_relaxed);
                s.labelId.store(labelId, std::memory_order_relaxed);
            }
        }
        tellEditor(paramIndex(kParamSampleId, c), static_cast<float>(sampleId));
        tellEditor(paramIndex(kParamLabelId, c), static_cast<float>(labelId));
    }

    wantEvents(1);
}

void TamborixSynth::setProgramName(char* name) {
    // Longer names keep their first 23 characters.
    char* field = programs[curProgram.load(std::memory_order_relaxed)].name;
    std::strncpy(field, name, kProgramNameSize - 1);
    field[kProgramNameSize - 1] = '\0';
}

void TamborixSynth::getProgramName(char* name) {
    std::memcpy(name, programs[curProgram.load(std::memory_order_relaxed)].name, kProgramNameSize);
}

bool TamborixSynth::getProgramNameIndexed(int32_t, int32_t index, char* text) {
    if (index < 0 || index >= kNumPrograms) return false;
    std::memcpy(text, programs[index].name, kProgramNameSize);
    return true;
}

bool TamborixSynth::copyProgram(int32_t destination) {
    if (destination < 0 || destination >= kNumPrograms) return false;
    const int32_t current = curProgram.load(std::memory_order_relaxed);
    if (destination != current) programs[destination].copyFrom(programs[current]);
    return true;
}

} // namespace tbx
