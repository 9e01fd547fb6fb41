#include "programs/sample_fetch.h"

#include "samples/sample_dictionary.h"
#include "samples/sample_registry.h"

namespace tbx {

bool loadSampleOfId(SampleSlot& slot, int32_t id, StoreWait& wait) {
    const DictionaryText found = findEntry(EntryKind::kSamplePath, id, wait.until);
    if (found.failure == DictionaryFailure::kLockedOut) {
        slot.releaseSample();
        ++wait.lockedOut;
        return false;
    }
    // The look-up's messages, then the reader's for the path it got (empty after a failure).
    showLookupFailure(EntryKind::kSamplePath, found.failure);
    return slot.loadWav(found.text.c_str());
}

} // namespace tbx
