/*
 * Sets a program's starting values and copies one program into another, cell by cell.
 */
#include "programs/synth_program.h"

#include "programs/parameter_index.h"

#include <cstring>

namespace tbx {

SynthProgram::SynthProgram() {
    for (int32_t c = 0; c < kNumChannels; ++c) {
        setFloatCell(paramIndex(kParamVolume, c), 1.0f);
        setFloatCell(paramIndex(kParamPan, c), 0.5f);
        setIntCell(paramIndex(kParamMuteGroup, c), 0);
        setIntCell(paramIndex(kParamOutput, c), 0);
        // Channels start on consecutive notes: channel 0 gets 36, channel 1 gets 37.
        setIntCell(paramIndex(kParamRootFwd, c), 36 + c);
        setIntCell(paramIndex(kParamRootRvs, c), 0);
        setIntCell(paramIndex(kParamSampleId, c), -1);
        setIntCell(paramIndex(kParamLabelId, c), -1);
    }
    std::memset(name, 0, sizeof name);
    std::strcpy(name, "Init");
}

void SynthProgram::copyFrom(const SynthProgram& other) {
    // Each cell is copied atomically but the set is not, so a concurrent reader may see old and
    // new values mixed.
    for (int32_t i = 0; i < kNumParams; ++i)
        values[i].store(other.values[i].load(std::memory_order_relaxed), std::memory_order_relaxed);
    std::memcpy(name, other.name, sizeof name);
}

} // namespace tbx
