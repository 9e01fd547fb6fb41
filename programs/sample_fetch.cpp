#include "programs/sample_fetch.h"

#include "samples/sample_dictionary.h"
#include "samples/sample_registry.h"
#include "samples/wav_load_error.h"

namespace tbx {

bool loadSampleOfId(SampleSlot& slot, int32_t id, StoreWait& wait,
                    std::vector<platform::ErrorMessage>& told) {
    const DictionaryText found = findEntry(EntryKind::kSamplePath, id, wait.until);
    if (found.failure == DictionaryFailure::kLockedOut) {
        slot.releaseSample();
        ++wait.lockedOut;
        return false;
    }
    // The look-up's messages, then the reader's for the path it got (empty after a failure).
    const int32_t failure = slot.readWav(found.text.c_str());
    try {
        for (platform::ErrorMessage& message :
             lookupFailureMessages(EntryKind::kSamplePath, found.failure))
            told.push_back(std::move(message));
        if (failure != kWavLoaded) told.push_back(wavLoadErrorMessage(failure, found.text.c_str()));
    } catch (...) {
        // No memory for the texts: the channel stays empty all the same.
    }
    return failure == kWavLoaded;
}

} // namespace tbx
