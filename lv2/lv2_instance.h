// One LV2 instance: holds the instrument and hands it the host's ports, its MIDI events
// walked out of the atom sequence once a block.
#pragma once

#include "engine/capacities.h"
#include "instrument/drum_instrument.h"
#include "instrument/instrument_host.h"
#include "lv2/lv2_urids.h"

#include <lv2/atom/atom.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <atomic>
#include <cstdint>

namespace tbx {

class Lv2Instance final : public InstrumentHost {
  public:
    // control; check complete() before use
    Lv2Instance(double sampleRate, const LV2_URID_Map& map);
    bool complete() { return complete_; }

    // audio or control, as the host connects
    void connectPort(uint32_t port, void* data);
    // audio: the sequence's MIDI events, then the block rendered over the outputs; the
    // notifications are written, empty so far
    void run(uint32_t frames);

    // control, possibly beside run: every program with its samples by path (state_save.cpp)
    LV2_State_Status saveState(LV2_State_Store_Function store, LV2_State_Handle handle,
                               const LV2_Feature* const* features);
    // control, never beside run: the bank back, the current program loaded (state_restore.cpp)
    LV2_State_Status restoreState(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle,
                                  const LV2_Feature* const* features);

  private:
    // No editor and no host automation yet: the instrument's questions have plain answers.
    void parameterAutomated(int32_t, float) override {}
    bool beginEdit(int32_t) override { return false; }
    bool endEdit(int32_t) override { return false; }
    void parameterChanged(int32_t, float) override {}
    // control; while a program switches the next blocks' MIDI is dropped
    void wantMidi(bool wanted) override { midiWanted_.store(wanted, std::memory_order_relaxed); }

    // control, at the end of a restore: the control ports' next values must not overwrite the
    // restored program; the ports' adoptNextValues() call goes here
    void afterRestore() {}

    const LV2_URID_Map& map_;
    const Lv2Urids urids_;
    const LV2_Atom_Sequence* events_ = nullptr;
    LV2_Atom_Sequence* notify_ = nullptr;
    float* outputs_[kNumOutputs] = {};
    std::atomic<bool> midiWanted_{true};
    bool complete_ = false;

  public:
    DrumInstrument instrument{*this};
};

} // namespace tbx
