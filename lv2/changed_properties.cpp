/*
 * Filters parameter changes down to the sample id and label id groups, counts and flags each hit,
 * then wakes the reader. Flags set during a hold stay set unless dropped, so the single wake-up in
 * resume is enough to have them taken.
 */
#include "lv2/changed_properties.h"

#include "programs/parameter_index.h"

#include <system_error>

namespace tbx {

ChangedProperties::ChangedProperties() {
    // Without a wake-up the marks still collect; both places that give it test for null.
    try {
        wakeUp_ = std::make_unique<platform::WakeUp>();
    } catch (const std::system_error&) {
        wakeUp_.reset();
    }
}

void ChangedProperties::parameterChanged(int32_t index) {
    if (index < 0 || index >= kNumParams) return;
    const ParamGroup group = paramGroupOf(index);
    if (group != kParamSampleId && group != kParamLabelId) return;
    // Counted before it is marked: whoever takes the mark then reads a count that holds it.
    changes_.fetch_add(1, std::memory_order_release);
    markAgain(group == kParamSampleId ? PatchProperty::kSample : PatchProperty::kName,
              paramChannelOf(index));
    if (wakeUp_ != nullptr && !held_.load(std::memory_order_relaxed)) wakeUp_->give();
}

void ChangedProperties::resume() {
    held_.store(false, std::memory_order_relaxed);
    if (wakeUp_ != nullptr) wakeUp_->give();
}

} // namespace tbx
