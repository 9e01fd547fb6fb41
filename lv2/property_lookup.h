// The texts of the channels' ids as they stand, looked up in the dictionary for every channel
// marked changed, off the audio thread, and handed to it as answers are.
#pragma once

#include "lv2/changed_properties.h"
#include "lv2/sample_worker.h"

namespace tbx {

class DrumInstrument;

// the face's thread: each marked channel's held id looked up, silently (whatever changed it
// showed a failure), its text answered with the count read before it; false when answers
// found no room, the rest marked again for when run has drained them
bool lookUpChanged(DrumInstrument& instrument, ChangedProperties& changed,
                   PatchQueue<PatchDone, kPatchAnswerCapacity>& answers);

} // namespace tbx
