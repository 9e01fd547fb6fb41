// Applying a program to the channels: every sounding voice is stopped, and each channel
// takes the program's settings and reloads its sample through the sample path registry.
#pragma once

#include "engine/capacities.h"
#include "engine/voice_pool.h"
#include "programs/parameter_listener.h"
#include "programs/program_bank.h"
#include "programs/sample_loader.h"
#include "samples/sample_slot.h"

#include <span>

namespace tbx {

class ProgramSwitch {
  public:
    // control; all of these outlive the switch
    ProgramSwitch(ProgramBank& bank, std::span<SampleSlot, kNumChannels> slots, VoicePool& voices,
                  SampleLoader& loader, ParameterListener& listener)
        : bank_(bank), slots_(slots), voices_(voices), loader_(loader), listener_(listener) {}

    ProgramSwitch(const ProgramSwitch&) = delete;
    ProgramSwitch& operator=(const ProgramSwitch&) = delete;

    // control, while the host sends no MIDI: the bank's current program into every channel,
    // each of its eight values told to the listener, holding the loaders' channel lock. A
    // sample that cannot be had leaves the channel empty, and the registry's and the reader's
    // messages for it are shown at once, one box each.
    void applyCurrent();

  private:
    ProgramBank& bank_;
    std::span<SampleSlot, kNumChannels> slots_;
    VoicePool& voices_;
    SampleLoader& loader_;
    ParameterListener& listener_;
};

} // namespace tbx
