// The channels' names read from the store. Another program may hold it for long: all look-ups
// of one open or one idle wait for it once, within the limit a program switch has, and what
// they could not read shows "<empty>" and is tried again at each later idle. While the store
// stays held those tries do not wait (an idle comes every few dozen milliseconds) and the user
// is told once, not at every idle.
#include "editor/strip_values.h"
#include "editor/tbx_editor.h"

#include <chrono>

namespace tbx {

void TBXEditor::readWantedLabels() {
    const auto now = std::chrono::steady_clock::now();
    StoreWait wait{storeHeld_ ? now : now + kLongestStoreWait};
    for (int32_t c = 0; c < kNumChannels; ++c) {
        if (wantedLabels_[c] == -1) continue;
        if (const auto known = knownLabels_.find(wantedLabels_[c]); known != knownLabels_.end()) {
            nameFields[c]->setText(known->second.c_str());
            wantedLabels_[c] = -1;
            continue;
        }
        const DictionaryText found = synth->lookupLabel(wantedLabels_[c], wait);
        if (found.failure == DictionaryFailure::kLockedOut) continue; // it shows kNoLabel
        nameFields[c]->setText(found.text.c_str());
        if (found.failure == DictionaryFailure::kNone) knownLabels_[wantedLabels_[c]] = found.text;
        wantedLabels_[c] = -1;
    }
    if (wait.lockedOut > 0 && !storeHeld_) synth->showLabelsLockedOut(wait.lockedOut);
    storeHeld_ = wait.lockedOut > 0;
}

} // namespace tbx
