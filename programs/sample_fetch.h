// A channel's sample loaded by its id: the path looked up in the dictionary, then the file
// read into the slot. Shared by the program switch and the sample loader.
#pragma once

#include "platform/dialogs/message_box.h"
#include "samples/sample_slot.h"

#include <chrono>
#include <cstdint>
#include <vector>

namespace tbx {

// One switch's or one loader pass's look-ups: they wait for a store another process holds
// until one common limit, and count the channels that stayed empty past it.
struct StoreWait {
    std::chrono::steady_clock::time_point until;
    int32_t lockedOut = 0;
};

// control, holding the loaders' channel lock: true when the slot holds the sample of id.
// Shows nothing: a failed look-up or read adds to told, in order, the messages the registry
// and the reader would show; a store held past the wait's limit adds none, it only counts,
// for one message after all channels (storeLockedOutMessage).
bool loadSampleOfId(SampleSlot& slot, int32_t id, StoreWait& wait,
                    std::vector<platform::ErrorMessage>& told);

} // namespace tbx
