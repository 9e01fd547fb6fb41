// One LV2 instance: holds the instrument and hands it the host's ports, its MIDI events
// walked out of the atom sequence once a block.
#pragma once

#include "engine/capacities.h"
#include "instrument/drum_instrument.h"
#include "instrument/instrument_host.h"
#include "lv2/changed_properties.h"
#include "lv2/control_ports.h"
#include "lv2/lv2_urids.h"
#include "lv2/patch_properties.h"
#include "lv2/ui_editor_link.h"

#include <lv2/atom/atom.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace tbx {

class Lv2Instance final : public InstrumentHost {
  public:
    // control; check complete() before use. schedule: the host's worker, or null
    Lv2Instance(double sampleRate, const LV2_URID_Map& map,
                const LV2_Worker_Schedule* schedule = nullptr);
    // control: a UI still open is closed first
    ~Lv2Instance();
    bool complete() { return complete_; }

    // audio or control, as the host connects
    void connectPort(uint32_t port, void* data);
    // audio: the control inputs the host changed, the sequence's MIDI events and patch
    // messages, then the block rendered over the outputs, then the block's property sets
    // handed on and the notifications written
    void run(uint32_t frames);

    // control, possibly beside run: every program with its samples by path (state_save.cpp)
    LV2_State_Status saveState(LV2_State_Store_Function store, LV2_State_Handle handle,
                               const LV2_Feature* const* features);
    // control, never beside run: the bank back, the current program loaded (state_restore.cpp)
    LV2_State_Status restoreState(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle,
                                  const LV2_Feature* const* features);

  private:
    // The editor's edits go to the host through the UI open on it, if any.
    void parameterAutomated(int32_t index, float value) override {
        editorLink.parameterAutomated(index, value);
    }
    bool beginEdit(int32_t index) override { return editorLink.touch(index, true); }
    bool endEdit(int32_t index) override { return editorLink.touch(index, false); }
    void parameterChanged(int32_t index, float value) override {
        changed_.parameterChanged(index);
        editorLink.parameterChanged(index, value);
    }
    // control; while a program switches the next blocks' MIDI is dropped
    void wantMidi(bool wanted) override { midiWanted_.store(wanted, std::memory_order_relaxed); }

    const LV2_URID_Map& map_;
    const Lv2Urids urids_;
    const LV2_Atom_Sequence* events_ = nullptr;
    LV2_Atom_Sequence* notify_ = nullptr;
    float* outputs_[kNumOutputs] = {};
    std::atomic<bool> midiWanted_{true};
    bool complete_ = false;
    // Before the instrument, whose every change of an id it hears, and the properties.
    ChangedProperties changed_;

  public:
    // Before the instrument, so that the editor outlives it and its threads' calls.
    Lv2EditorLink editorLink;
    DrumInstrument instrument{*this};
    // A state restore calls controls.adoptNextValues(), so the restored values stay.
    ControlPorts controls;
    // The channels' paths and names; made after the instrument and gone before it.
    std::unique_ptr<PatchProperties> patch;
};

} // namespace tbx
