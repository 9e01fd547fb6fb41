// The 384 parameters (group x 48 + channel) as the host sees them: values stored into the
// current program and the channel's slot, read back from the program, with names, labels
// and display texts.
#pragma once

#include "engine/capacities.h"
#include "programs/parameter_listener.h"
#include "programs/program_bank.h"
#include "programs/sample_loader.h"
#include "samples/sample_slot.h"

#include <cstdint>
#include <span>

namespace tbx {

// What a host may know of a parameter beyond its name and value.
struct ParameterShape {
    // The whole numbers it takes, both ends included; volume and pan are no whole numbers.
    bool wholeNumbers = false;
    int32_t low = 0;
    int32_t high = 0;
    // 0..47: the eight parameters of a channel belong together.
    int32_t channel = 0;
};

class ParameterModel {
  public:
    // control; bank, slots, loader and listener outlive the model
    ParameterModel(ProgramBank& bank, std::span<SampleSlot, kNumChannels> slots,
                   SampleLoader& loader, ParameterListener& listener)
        : bank_(bank), slots_(slots), loader_(loader), listener_(listener) {}

    ParameterModel(const ParameterModel&) = delete;
    ParameterModel& operator=(const ParameterModel&) = delete;

    // any host thread, and the editor: stores the value, then tells the listener the value
    // as received; a sample id other than the channel's is loaded by the loader. An index
    // outside 0..383 is ignored.
    void setParameter(int32_t index, float value);
    // any host thread: 0 outside 0..383
    float getParameter(int32_t index) const;

    // control: texts of up to 31 characters and the terminator; hosts hand out longer
    // buffers than the interface's eight bytes
    static void getParameterName(int32_t index, char* text);
    static void getParameterLabel(int32_t index, char* label);
    void getParameterDisplay(int32_t index, char* text) const;
    // control: a name of up to 7 characters and the terminator, "vol 12", for hosts that
    // show little room
    static void getParameterShortLabel(int32_t index, char* text);
    // any thread: false outside 0..383
    static bool getParameterShape(int32_t index, ParameterShape* shape);

  private:
    ProgramBank& bank_;
    std::span<SampleSlot, kNumChannels> slots_;
    SampleLoader& loader_;
    ParameterListener& listener_;
};

} // namespace tbx
