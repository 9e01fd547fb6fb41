// The work behind a patch:Set of a channel's path or name: the dictionary's store and the
// sample's load, never done in run. It runs in the host's worker (work:schedule) where the
// host gives one, else on a thread of its own fed through a fixed lock-free queue. The thread
// also looks up the texts of the channels whose ids changed otherwise.
#pragma once

#include "engine/capacities.h"
#include "lv2/patch_message.h"
#include "platform/dialogs/message_box.h"
#include "platform/threads/wake_up.h"

#include <lv2/worker/worker.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

namespace tbx {

class DrumInstrument;

// What a request left the property holding: its new value, or unchanged (a refusal, already
// shown) when the value it had stays.
struct PatchDone {
    uint8_t changed = 0;
    uint8_t lookedUp = 0; // the text the channel's id has, not a request's
    uint32_t count = 0;   // ChangedProperties::count() once the value was set or read
    PatchValue value;
};

// One writer, one reader, no lock and no allocation once made; full drops the newest.
template <class Item, uint32_t Capacity> class PatchQueue {
  public:
    bool push(const Item& item) {
        const uint32_t tail = tail_.load(std::memory_order_relaxed);
        if (tail - head_.load(std::memory_order_acquire) == Capacity) return false;
        items_[tail % Capacity] = item;
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }
    bool pop(Item& item) {
        const uint32_t head = head_.load(std::memory_order_relaxed);
        if (head == tail_.load(std::memory_order_acquire)) return false;
        item = items_[head % Capacity];
        head_.store(head + 1, std::memory_order_release);
        return true;
    }

  private:
    std::array<Item, Capacity> items_{};
    std::atomic<uint32_t> head_{0};
    std::atomic<uint32_t> tail_{0};
};

// Every property set once in a block, with room to spare.
inline constexpr uint32_t kPatchQueueCapacity = 2 * kNumChannels;
// The answers of a whole queue of requests and a look-up of every property.
inline constexpr uint32_t kPatchAnswerCapacity = 2 * kPatchQueueCapacity;

class ChangedProperties;

class SampleWorker {
  public:
    // control: the thread of its own starts, woken by changed (none when the OS gives none:
    // requests without the host's worker are then refused as unchanged, and no change is
    // looked up)
    SampleWorker(DrumInstrument& instrument, const LV2_Worker_Schedule* schedule,
                 ChangedProperties& changed);
    // control: the thread ends once its request is done, a box it shows closed, not waited for
    ~SampleWorker();
    SampleWorker(const SampleWorker&) = delete;
    SampleWorker& operator=(const SampleWorker&) = delete;

    // audio, while the block's events are walked: kept for after the render; false when the
    // block holds too many
    bool collect(const PatchValue& request);
    // audio, once the render has returned and no audio call is open: the block's requests
    // to the host's worker, which may do the work at once, or to the thread. A request
    // neither takes is answered unchanged into refused.
    template <class Refused> void schedule(Refused&& refused) {
        for (uint32_t i = 0; i < collected_; ++i)
            if (!hand(block_[i])) refused(block_[i]);
        collected_ = 0;
    }
    // audio: the thread's next answer; false when none waits
    bool takeDone(PatchDone& done) { return done_->pop(done); }
    // audio, once the answers are taken: a look-up that found no room for them goes on
    void drained() {
        if (lookUpWanted_.exchange(false, std::memory_order_relaxed)) wakeUp_->give();
    }

    // the host's worker, or the thread: the dictionary written and the channel loaded, a
    // failure shown as the loader shows it
    PatchDone work(const PatchValue& request);

  private:
    bool hand(const PatchValue& request);
    void setName(const PatchValue& request, PatchDone& done);
    void setSample(const PatchValue& request, PatchDone& done);
    void runThread();
    void show(const platform::ErrorMessage& message) {
        box_.show(message.caption.c_str(), message.text.c_str());
    }

    DrumInstrument& instrument_;
    const LV2_Worker_Schedule* schedule_;
    std::unique_ptr<PatchValue[]> block_;
    uint32_t collected_ = 0;
    std::unique_ptr<PatchQueue<PatchValue, kPatchQueueCapacity>> requests_;
    std::unique_ptr<PatchQueue<PatchDone, kPatchAnswerCapacity>> done_;
    ChangedProperties& changed_;
    platform::WakeUp* wakeUp_; // changed_'s
    std::atomic<bool> stopping_{false};
    std::atomic<bool> lookUpWanted_{false};
    platform::EndableMessageBox box_;
    std::thread thread_;
};

} // namespace tbx
