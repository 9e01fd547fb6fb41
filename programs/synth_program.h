// One program: the 384 parameter values and a name.
#pragma once

#include "engine/capacities.h"

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>

namespace tbx {

struct SynthProgram {
    // The "Init" program.
    SynthProgram();

    SynthProgram(const SynthProgram&) = delete;
    SynthProgram& operator=(const SynthProgram&) = delete;

    // Cells of volume and pan hold floats, all others signed integers. Host threads
    // read and write them at once (automation, the editor, the host's own reads),
    // so each cell is one relaxed 32-bit word.
    float floatCell(int32_t index) const {
        return std::bit_cast<float>(values[index].load(std::memory_order_relaxed));
    }
    int32_t intCell(int32_t index) const {
        return static_cast<int32_t>(values[index].load(std::memory_order_relaxed));
    }
    void setFloatCell(int32_t index, float value) {
        values[index].store(std::bit_cast<uint32_t>(value), std::memory_order_relaxed);
    }
    void setIntCell(int32_t index, int32_t value) {
        values[index].store(static_cast<uint32_t>(value), std::memory_order_relaxed);
    }

    // Values and name.
    void copyFrom(const SynthProgram& other);

    std::array<std::atomic<uint32_t>, kNumParams> values;
    char name[kProgramNameSize];
};

} // namespace tbx
