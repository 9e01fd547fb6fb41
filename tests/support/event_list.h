// Event lists built as hosts build them, to hand to processEvents.
#pragma once

#include "platform/vst/vst2_abi.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace tbx::testing {

// An event list with as many pointers as events, as hosts build it; an empty entry
// becomes a null pointer, as a faulty host may hand over.
class EventList {
  public:
    explicit EventList(std::vector<std::optional<VstMidiEvent>> events)
        : events_(std::move(events)) {
        const std::size_t pointers = std::max<std::size_t>(events_.size(), 2);
        storage_.resize((offsetof(VstEvents, events) + pointers * sizeof(VstEvent*)) /
                            sizeof(std::max_align_t) +
                        1);
        list_ = reinterpret_cast<VstEvents*>(storage_.data());
        list_->numEvents = static_cast<int32_t>(events_.size());
        list_->reserved = 0;
        VstEvent** slots = list_->events;
        for (std::size_t i = 0; i < events_.size(); ++i)
            slots[i] = events_[i] ? reinterpret_cast<VstEvent*>(&*events_[i]) : nullptr;
    }
    EventList(const EventList&) = delete;
    EventList& operator=(const EventList&) = delete;

    VstEvents* get() { return list_; }

  private:
    std::vector<std::optional<VstMidiEvent>> events_;
    std::vector<std::max_align_t> storage_;
    VstEvents* list_;
};

} // namespace tbx::testing
