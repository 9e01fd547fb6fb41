// The channels whose sample id or label id changed, whatever changed them (a patch:Set, the
// editor, a program switch, a restore), kept as flags any thread sets without a lock or an
// allocation, for the face's own thread to look the new texts up. The instance makes it
// before the instrument, so that it outlives every call that marks it.
#pragma once

#include "engine/capacities.h"
#include "lv2/patch_message.h"
#include "platform/threads/wake_up.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace tbx {

static_assert(kNumChannels <= 64, "a channel's flag is one bit of a 64-bit word");

class ChangedProperties {
  public:
    // control; wakeUp() is null when the OS gives none
    ChangedProperties();
    ChangedProperties(const ChangedProperties&) = delete;
    ChangedProperties& operator=(const ChangedProperties&) = delete;

    // any thread, the audio thread included: a sample id or label id parameter marks its
    // channel and wakes the thread; any other parameter is no property's
    void parameterChanged(int32_t index);
    // any thread: channel marked again without a new change (a look-up that found no room)
    void markAgain(PatchProperty property, int32_t channel) {
        marked_[slot(property)].fetch_or(uint64_t{1} << channel, std::memory_order_release);
    }
    // the face's thread: the channels marked since the last take, cleared
    uint64_t take(PatchProperty property) {
        return marked_[slot(property)].exchange(0, std::memory_order_acquire);
    }
    // any thread: counts every change; a value read or set after count() holds every change
    // counted so far, so that of two answers for a property the one of the higher count is
    // the newer
    uint32_t count() const { return changes_.load(std::memory_order_acquire); }

    // control: while a restore runs, marks wake no one, so that the thread's look-ups do not
    // compete with the restore's own loads; the restore then tells the texts itself and
    // drops the marks, or resume wakes the thread for them
    void hold() { held_.store(true, std::memory_order_relaxed); }
    void dropMarks() {
        marked_[0].store(0, std::memory_order_relaxed);
        marked_[1].store(0, std::memory_order_relaxed);
    }
    void resume();

    // The wake-up of the face's thread, given by each mark.
    platform::WakeUp* wakeUp() const { return wakeUp_.get(); }

  private:
    static int slot(PatchProperty property) { return property == PatchProperty::kSample ? 0 : 1; }

    std::atomic<uint64_t> marked_[2] = {};
    std::atomic<uint32_t> changes_{0};
    std::atomic<bool> held_{false};
    std::unique_ptr<platform::WakeUp> wakeUp_;
};

} // namespace tbx
