// The 32 programs, which of them is current, their names, and copies between them.
#pragma once

#include "engine/capacities.h"
#include "programs/synth_program.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace tbx {

class ProgramBank {
  public:
    // control: 32 "Init" programs in one heap block; allocated() tells whether it was had
    ProgramBank();

    ProgramBank(const ProgramBank&) = delete;
    ProgramBank& operator=(const ProgramBank&) = delete;

    bool allocated() const { return programs_ != nullptr; }
    // control, at the instance's end: frees the block
    void release() { programs_.reset(); }

    // index 0..31
    SynthProgram& operator[](int32_t index) { return programs_[index]; }
    const SynthProgram& operator[](int32_t index) const { return programs_[index]; }

    // Written by a program change on one host thread, read by parameter calls on others.
    int32_t currentIndex() const { return current_.load(std::memory_order_relaxed); }
    // control: makes another program current, without applying it to the channels
    void select(int32_t program) { current_.store(program, std::memory_order_relaxed); }
    SynthProgram& current() { return programs_[currentIndex()]; }
    const SynthProgram& current() const { return programs_[currentIndex()]; }

    // control: longer names keep their first 23 characters
    void setCurrentName(const char* name);
    // control: 24 bytes, the terminator included
    void copyCurrentName(char* name) const;
    // control: false, text untouched, for an index outside the bank
    bool copyName(int32_t index, char* text) const;
    // control: the current program's values and name into another; false outside the bank
    bool copyCurrentTo(int32_t destination);

  private:
    std::unique_ptr<SynthProgram[]> programs_;
    std::atomic<int32_t> current_{0};
};

} // namespace tbx
