// The channels' 48 sample paths and 48 names as the host sees them through patch: messages:
// requests taken from the events port, the work handed on once the render is over, and
// every property asked for or changed reported as a patch:Set on the notify port, as many
// as the host's buffer holds a block and the rest in the next. A channel's id changed any
// other way is looked up off the audio thread and told to the host the same way.
#pragma once

#include "lv2/lv2_urids.h"
#include "lv2/patch_message.h"
#include "lv2/sample_worker.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <memory>
#include <span>
#include <string>

namespace tbx {

class ChangedProperties;
class DrumInstrument;

class PatchProperties {
  public:
    // control, once the instrument has opened: the channels' values read from the dictionary;
    // changed marks every later change of an id, and outlives this
    PatchProperties(DrumInstrument& instrument, const LV2_URID_Map& map, const Lv2Urids& urids,
                    const LV2_Worker_Schedule* schedule, ChangedProperties& changed);

    // control, never during run: the restore's own paths and names (the current program's,
    // 48 of each), taken as they are and told to the host, without asking the dictionary
    // again for what the restore has just stored
    void takeRestored(std::span<const std::string> paths, std::span<const std::string> names);

    // audio, inside the event block: true when the event was a patch message of ours, kept
    bool take(const LV2_Atom& body) {
        // Most events are MIDI: they pass here, without a request, whose text alone is a
        // kilobyte.
        return body.type == urids_.atomObject && takeObject(body);
    }
    // audio, after the render: the block's sets handed to the worker
    void afterRender();
    // audio: what is owed written into the host's notify buffer, its capacity in its size
    void writeNotify(LV2_Atom_Sequence* notify);

    // The host's worker calls. work: worker (or inside run, after afterRender's schedule);
    // workResponse: audio
    LV2_Worker_Status work(LV2_Worker_Respond_Function respond, LV2_Worker_Respond_Handle handle,
                           uint32_t size, const void* data);
    LV2_Worker_Status workResponse(uint32_t size, const void* data);

  private:
    void readValues(DrumInstrument& instrument);
    // Every property's text, each list 48 long (a missing one empty), as of now.
    void setValues(std::span<const std::string> paths, std::span<const std::string> names);
    void apply(const PatchDone& done);
    bool takeObject(const LV2_Atom& body);
    void oweAll();
    void owe(PatchProperty property, int32_t channel) {
        owed_[static_cast<int>(property)][channel] = true;
        owing_ = true;
    }

    const Lv2Urids& urids_;
    const PatchUris uris_;
    ChangedProperties& changed_;
    SampleWorker worker_;
    LV2_Atom_Forge forge_{};
    // What each property holds as the host last heard or will hear it, the audio thread's
    // own once run starts.
    std::unique_ptr<PatchValue[]> values_; // samples, then names
    // The count each value was set or read at: an answer that comes late keeps no older text.
    uint32_t counts_[2 * kNumChannels] = {};
    bool owed_[2][kNumChannels] = {};
    // Some property is owed: most blocks owe none and pass the 96 flags by.
    bool owing_ = false;
};

} // namespace tbx
