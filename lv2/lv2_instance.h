// One LV2 instance: holds the instrument and hands it the host's ports, its MIDI events
// walked out of the atom sequence once a block.
#pragma once

#include "engine/capacities.h"
#include "instrument/drum_instrument.h"
#include "instrument/instrument_host.h"
#include "lv2/lv2_urids.h"
#include "lv2/patch_properties.h"

#include <lv2/atom/atom.h>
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
    bool complete() { return complete_; }

    // audio or control, as the host connects
    void connectPort(uint32_t port, void* data);
    // audio: the sequence's MIDI events and patch messages, then the block rendered over the
    // outputs, then the block's property sets handed on and the notifications written
    void run(uint32_t frames);

  private:
    // No editor and no host automation yet: the instrument's questions have plain answers.
    void parameterAutomated(int32_t, float) override {}
    bool beginEdit(int32_t) override { return false; }
    bool endEdit(int32_t) override { return false; }
    void parameterChanged(int32_t, float) override {}
    // control; while a program switches the next blocks' MIDI is dropped
    void wantMidi(bool wanted) override { midiWanted_.store(wanted, std::memory_order_relaxed); }

    const Lv2Urids urids_;
    const LV2_Atom_Sequence* events_ = nullptr;
    LV2_Atom_Sequence* notify_ = nullptr;
    float* outputs_[kNumOutputs] = {};
    std::atomic<bool> midiWanted_{true};
    bool complete_ = false;

  public:
    DrumInstrument instrument{*this};
    // The channels' paths and names; made after the instrument and gone before it.
    std::unique_ptr<PatchProperties> patch;
};

} // namespace tbx
