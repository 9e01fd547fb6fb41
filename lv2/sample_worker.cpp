/*
 * Carries a request from the audio thread to the store and the sample slots, and its outcome back.
 * Requests are collected during the block, then handed to the host's worker if it gives one, else
 * queued for the thread here, which works them off and pushes the answers. The thread is started
 * in either case where it can be, because it also looks up ids changed elsewhere. A request that
 * fails is shown in a box and answered as unchanged.
 */
#include "lv2/sample_worker.h"

#include "instrument/drum_instrument.h"
#include "kits/kit_file.h"
#include "lv2/changed_properties.h"
#include "lv2/property_lookup.h"
#include "platform/dialogs/message_box.h"
#include "programs/parameter_index.h"
#include "programs/sample_fetch.h"
#include "samples/sample_dictionary.h"
#include "samples/sample_registry.h"
#include "samples/sample_slot.h"
#include "samples/wav_load_error.h"

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

namespace tbx {

SampleWorker::SampleWorker(DrumInstrument& instrument, const LV2_Worker_Schedule* schedule,
                           ChangedProperties& changed)
    : instrument_(instrument), schedule_(schedule),
      block_(std::make_unique<PatchValue[]>(kPatchQueueCapacity)),
      requests_(std::make_unique<PatchQueue<PatchValue, kPatchQueueCapacity>>()),
      done_(std::make_unique<PatchQueue<PatchDone, kPatchAnswerCapacity>>()), changed_(changed),
      wakeUp_(changed.wakeUp()) {
    // Without a wake-up the thread could never be roused, so none is started; hand and the
    // destructor test thread_ for this.
    if (wakeUp_ == nullptr) return;
    try {
        // Started in the body, once every member the thread uses has been built.
        thread_ = std::thread([this] { runThread(); });
    } catch (const std::system_error&) {
    }
}

SampleWorker::~SampleWorker() {
    if (!thread_.joinable()) return;
    // Set before the wake-up is given: a thread woken earlier could miss the flag and go back to
    // waiting.
    stopping_.store(true, std::memory_order_relaxed);
    wakeUp_->give();
    // Closes a box the thread may be showing, which would otherwise hold up the join until the
    // user answered it.
    box_.end();
    thread_.join();
}

bool SampleWorker::collect(const PatchValue& request) {
    // Holds 96 requests a block; schedule empties it again.
    if (collected_ == kPatchQueueCapacity) return false;
    block_[collected_++] = request;
    return true;
}

bool SampleWorker::hand(const PatchValue& request) {
    if (schedule_ != nullptr)
        return schedule_->schedule_work(schedule_->handle, sizeof request, &request) ==
               LV2_WORKER_SUCCESS;
    // The thread is tested first, as a request pushed without one would stay in the queue
    // unanswered.
    if (!thread_.joinable() || !requests_->push(request)) return false;
    wakeUp_->give();
    return true;
}

void SampleWorker::runThread() {
    PatchValue request;
    for (;;) {
        wakeUp_->wait();
        if (stopping_.load(std::memory_order_relaxed)) return;
        // One wake-up may stand for several requests, so the queue is emptied each time.
        while (requests_->pop(request)) {
            // Full: run has not drained the answers of a whole queue; the newest is dropped
            // and the property is reported when set again.
            done_->push(work(request));
        }
        // Comes after the requests, so the ids they have just set are looked up as they now stand.
        // Without room for the answers the flag asks drained to wake the thread again.
        if (!lookUpChanged(instrument_, changed_, *done_))
            lookUpWanted_.store(true, std::memory_order_relaxed);
    }
}

PatchDone SampleWorker::work(const PatchValue& request) {
    PatchDone done;
    done.value.property = request.property;
    done.value.channel = request.channel;
    // Tested before anything is indexed with the channel; the answer goes back unchanged.
    if (request.channel < 0 || request.channel >= kNumChannels) return done;
    if (request.tooLong) {
        show({kWavLoadErrorCaption,
              "Could not set channel " + std::to_string(request.channel + 1) + "'s " +
                  (request.property == PatchProperty::kSample ? "sample" : "name") +
                  ": the host's text is longer than " + std::to_string(kLongestPatchText) +
                  " bytes."});
        return done;
    }
    if (request.property == PatchProperty::kName)
        setName(request, done);
    else
        setSample(request, done);
    // Read after the work, so the count is no older than the change the request made.
    done.count = changed_.count();
    return done;
}

void SampleWorker::setName(const PatchValue& request, PatchDone& done) {
    int32_t id = -1;
    // An empty name stores nothing and sets the id to -1, which stands for no name.
    if (request.size > 0) {
        const DictionaryId stored = addEntry(EntryKind::kSampleLabel, std::string(request.view()));
        if (stored.failure != DictionaryFailure::kNone)
            return show(storeFailureMessage(EntryKind::kSampleLabel));
        id = stored.id;
    }
    instrument_.parameters.setParameter(paramIndex(kParamLabelId, request.channel),
                                        static_cast<float>(id));
    done.changed = 1;
    done.value = request;
}

void SampleWorker::setSample(const PatchValue& request, PatchDone& done) {
    const int32_t c = request.channel;
    const int32_t index = paramIndex(kParamSampleId, c);
    SampleLoader& loader = instrument_.loader;
    SampleSlot& slot = instrument_.engine.slots[c];
    if (request.size == 0) {
        // No path: the channel is emptied.
        {
            const std::lock_guard lock(loader.channelLock());
            // Read before the slot changes and handed to markHeld after, both under the one lock.
            const uint32_t wantsSeen = loader.wantsSoFar(c);
            slot.releaseSample();
            loader.markHeld(c, -1, wantsSeen);
        }
        // Follows markHeld, so the loader already knows the channel holds nothing when the
        // parameter changes.
        instrument_.parameters.setParameter(index, -1.0f);
        done.changed = 1;
        done.value = request;
        return;
    }
    // A file that will not load leaves the channel as it was: it is read apart first. The
    // probe holds the block until the channel has taken it up, so the file is read once.
    SampleSlot probe;
    const int32_t read = probe.readWav(request.text);
    // Returns before the store is touched, so an unreadable file adds no entry to the dictionary.
    if (read != kWavLoaded) return show(wavLoadErrorMessage(read, request.text));
    const DictionaryId stored = addEntry(EntryKind::kSamplePath, std::string(request.view()));
    if (stored.failure != DictionaryFailure::kNone)
        return show(storeFailureMessage(EntryKind::kSamplePath));
    const int32_t id = stored.id;

    // The program switch's own load, under the loaders' lock; the loader is told the channel
    // holds id, so the parameter set after it loads nothing again.
    StoreWait wait{std::chrono::steady_clock::now() + kLongestStoreWait};
    // Gathers the load's messages, to be shown once the lock is released: a box open under it
    // would keep other loads waiting for the user.
    std::vector<platform::ErrorMessage> told;
    bool loaded = false;
    {
        const std::lock_guard lock(loader.channelLock());
        const uint32_t wantsSeen = loader.wantsSoFar(c);
        loaded = loadSampleOfId(slot, id, wait, told);
        loader.markHeld(c, id, wantsSeen);
    }
    for (const platform::ErrorMessage& message : told)
        show(message);
    if (wait.lockedOut > 0) show(storeLockedOutMessage(wait.lockedOut));
    if (!loaded) return;
    instrument_.parameters.setParameter(index, static_cast<float>(id));
    // Filled in before the naming below, so a label that cannot be stored still leaves the sample
    // answered as changed.
    done.changed = 1;
    done.value = request;
    // A file given to a channel without a name names it, as a file chosen in the editor does.
    if (slot.labelId.load(std::memory_order_relaxed) != -1) return;
    const std::string label =
        kits::labelFromFileName(std::filesystem::path(request.text).filename().string());
    const DictionaryId named = addEntry(EntryKind::kSampleLabel, label);
    if (named.failure != DictionaryFailure::kNone)
        return show(storeFailureMessage(EntryKind::kSampleLabel));
    // The answer holds one property, the sample; the new name reaches the host through its mark in
    // changed_ and the look-up that follows.
    instrument_.parameters.setParameter(paramIndex(kParamLabelId, c), static_cast<float>(named.id));
}

} // namespace tbx
