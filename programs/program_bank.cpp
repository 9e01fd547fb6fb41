/*
 * Keeps the programs in one heap block and copies names and values in and out of it. A failed
 * allocation leaves the block null instead of throwing, so allocated() must be true before a
 * program or name is touched.
 */
#include "programs/program_bank.h"

#include <cstring>
#include <new>

namespace tbx {

ProgramBank::ProgramBank() : programs_(new (std::nothrow) SynthProgram[kNumPrograms]) {}

void ProgramBank::setCurrentName(const char* name) {
    char* field = current().name;
    // strncpy writes no terminator when the name fills all 23 characters, so the last byte is set
    // separately.
    std::strncpy(field, name, kProgramNameSize - 1);
    field[kProgramNameSize - 1] = '\0';
}

void ProgramBank::copyCurrentName(char* name) const {
    std::memcpy(name, current().name, kProgramNameSize);
}

bool ProgramBank::copyName(int32_t index, char* text) const {
    if (index < 0 || index >= kNumPrograms) return false;
    std::memcpy(text, programs_[index].name, kProgramNameSize);
    return true;
}

bool ProgramBank::copyCurrentTo(int32_t destination) {
    if (destination < 0 || destination >= kNumPrograms) return false;
    const int32_t source = currentIndex();
    // Copying the current program onto itself is skipped but still counts as success.
    if (destination != source) programs_[destination].copyFrom(programs_[source]);
    return true;
}

} // namespace tbx
