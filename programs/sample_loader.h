// Loads the samples that parameter calls ask for, on a thread of its own. Hosts restore a
// saved session by setting its parameters, most of them without a program change, so a
// sample id set by a host must bring its sample back; the host's call only records it.
// Program switches and the editor's load flow hold the same channel lock as this loader,
// so that loaders never race, and say what they loaded, so that it is not loaded again.
// What a pass could not load is told in one box after the pass, outside the channel lock, so
// that a box waiting for its answer keeps no switch waiting, and closing ends it.
#pragma once

#include "engine/capacities.h"
#include "platform/dialogs/message_box.h"
#include "platform/threads/wake_up.h"
#include "programs/loader_report.h"
#include "programs/sample_fetch.h"
#include "samples/sample_slot.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <thread>

namespace tbx {

class SampleLoader {
  public:
    // control: starts the loader's thread; when the OS gives none, wants are only recorded
    explicit SampleLoader(std::span<SampleSlot, kNumChannels> slots);
    // control: ends the thread once the load it is in has finished; a box the loader shows
    // is closed, not waited for
    ~SampleLoader();

    SampleLoader(const SampleLoader&) = delete;
    SampleLoader& operator=(const SampleLoader&) = delete;

    // any thread, the host's audio thread included: the channel's sample id is now id (-1
    // for none). Never blocks, allocates or does I/O; the load follows on the loader's thread.
    void want(int32_t channel, int32_t id) noexcept;

    // control: held by whoever loads or releases a channel's sample outside the audio
    // thread (program switch, this loader, the editor's load flow); the audio thread never
    // takes it
    std::mutex& channelLock() { return channelLock_; }
    // control: how many wants the channel has had, read before the value a loader loads
    uint32_t wantsSoFar(int32_t channel) const;
    // control, holding channelLock(): the channel holds the sample of id now, or has tried
    // it; every want up to wantsSeen is answered by that
    void markHeld(int32_t channel, int32_t id, uint32_t wantsSeen);

    // control: returns once every want so far has been tried and its failure told
    void settle();

  private:
    void run();
    // Under channelLock_: the channel's newest want, if it asks for another sample; what
    // its look-up and read would show goes into the pass's report.
    void answer(int32_t channel, StoreWait& storeWait, LoaderReport& report);
    // Outside channelLock_: the pass's one box, when anything failed.
    void tell(LoaderReport& report, const StoreWait& storeWait);

    std::span<SampleSlot, kNumChannels> slots_;

    // Written by want(): the id, then the count with a release store.
    std::atomic<int32_t> wanted_[kNumChannels];
    std::atomic<uint32_t> wants_[kNumChannels];
    // Set by want() when there is work, cleared by the loader before each pass.
    std::atomic<bool> pending_{false};
    std::atomic<bool> stopping_{false};

    // Under channelLock_.
    std::mutex channelLock_;
    int32_t held_[kNumChannels];      // the id each channel holds or last tried
    uint32_t answered_[kNumChannels]; // wants answered so far
    bool passRunning_ = false;
    std::condition_variable settled_;

    // The pass's box, shown on the loader's thread and ended by the destructor.
    platform::EndableMessageBox box_;
    std::unique_ptr<platform::WakeUp> wakeUp_;
    std::thread thread_;
};

} // namespace tbx
