/*
 * Turns marks of changed ids into answers for the audio thread: it takes the marks of each
 * property, reads the id the channel holds, finds its text and pushes it. Marks that find no room
 * go back, to be taken by a later call.
 */
#include "lv2/property_lookup.h"

#include "instrument/drum_instrument.h"
#include "samples/sample_dictionary.h"

#include <chrono>
#include <cstring>

namespace tbx {

bool lookUpChanged(DrumInstrument& instrument, ChangedProperties& changed,
                   PatchQueue<PatchDone, kPatchAnswerCapacity>& answers) {
    // One deadline for the whole call, shared by up to 96 look-ups.
    const auto until = std::chrono::steady_clock::now() + kLongestStoreWait;
    bool roomLeft = true;
    for (const PatchProperty property : {PatchProperty::kSample, PatchProperty::kName}) {
        uint64_t marked = changed.take(property);
        if (marked == 0) continue;
        // Read before the ids, so an answer never carries a count newer than the id it was made
        // from.
        const uint32_t count = changed.count();
        for (int32_t c = 0; c < kNumChannels; ++c) {
            // The one must be 64 bits wide, as channels go up to 47.
            const uint64_t bit = uint64_t{1} << c;
            if ((marked & bit) == 0) continue;
            // After one failed push the remaining marks are put back without a look-up.
            if (!roomLeft) {
                changed.markAgain(property, c);
                continue;
            }
            const SampleSlot& slot = instrument.engine.slots[c];
            const bool isSample = property == PatchProperty::kSample;
            const int32_t id =
                (isSample ? slot.sampleId : slot.labelId).load(std::memory_order_relaxed);
            PatchDone answer;
            answer.changed = 1;
            answer.lookedUp = 1;
            answer.count = count;
            answer.value.property = property;
            answer.value.channel = static_cast<int16_t>(c);
            if (id != -1) {
                const DictionaryText found = findEntry(
                    isSample ? EntryKind::kSamplePath : EntryKind::kSampleLabel, id, until);
                // A longer text would overrun the answer's fixed array, so it is not copied.
                if (found.text.size() <= kLongestPatchText) {
                    answer.value.size = static_cast<uint32_t>(found.text.size());
                    std::memcpy(answer.value.text, found.text.data(), answer.value.size);
                }
            }
            if (!answers.push(answer)) {
                roomLeft = false;
                changed.markAgain(property, c);
            }
        }
    }
    return roomLeft;
}

} // namespace tbx
