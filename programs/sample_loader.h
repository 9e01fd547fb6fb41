// Loads the samples that parameter calls ask for, on a thread of its own. Hosts restore a
// saved session by setting its parameters, most of them without a program change, so a
// sample id set by a host must bring its sample back; the host's call only records it.
// Program switches and the editor's load flow hold the same channel lock as this loader,
// so that loaders never race, and say what they loaded, so that it is not loaded again.
// What a pass could not load is told in one box after the pass, outside the channel lock, so
// that a box waiting for its answer keeps no switch waiting, and closing ends it. Between
// passes it runs the editor's load jobs, a channel a step.
#pragma once

#include "engine/capacities.h"
#include "platform/dialogs/message_box.h"
#include "platform/threads/wake_up.h"
#include "programs/load_job.h"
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

class SampleLoader : private LoadNewsSink {
  public:
    // control: starts the loader's thread; when the OS gives none, wants are only recorded.
    // preparer, when given, converts what the editor's load jobs choose; it outlives this.
    explicit SampleLoader(std::span<SampleSlot, kNumChannels> slots,
                          SoundPreparer* preparer = nullptr);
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

    // control: returns once every want so far has been tried and its failure told, and the
    // load job, if any, has ended and told its own
    void settle();

    // The editor's load jobs, one at a time.
    // GUI thread: the job runs between the passes; false while another runs, or without a
    // thread to run it
    bool startJob(const LoadRequest& request);
    // GUI thread: the job ends; returns once it touches no slot any more, its news complete
    void stopJob();
    // GUI thread: the job's news since the last call: the channels loaded are added to
    // news->done, the rest replaced
    void takeJobNews(LoadNews* news);
    // any thread: the preparer given, null when none
    SoundPreparer* preparer() const { return preparer_; }

  private:
    void run();
    // One pass over every channel's wants.
    void pass();
    void working(int32_t channel, int32_t position, int32_t total) override;
    void loaded(LoadedChannel channel) override;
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

    // The job: handed over under jobMutex_, then the loader thread's alone; its news under
    // jobMutex_ (taken inside channelLock_ by the job, never the other way round).
    SoundPreparer* preparer_;
    std::mutex jobMutex_;
    std::unique_ptr<LoadJob> newJob_;
    LoadNews news_;
    std::atomic<bool> jobBusy_{false}; // from startJob until the job has told its box
    std::atomic<bool> jobStop_{false};

    // The pass's box, shown on the loader's thread and ended by the destructor.
    platform::EndableMessageBox box_;
    std::unique_ptr<platform::WakeUp> wakeUp_;
    std::thread thread_;
};

} // namespace tbx
