#include "programs/sample_loader.h"

#include "samples/sample_dictionary.h"
#include "samples/sample_registry.h"

#include <chrono>
#include <iterator>
#include <vector>

namespace tbx {

SampleLoader::SampleLoader(std::span<SampleSlot, kNumChannels> slots, SoundPreparer* preparer)
    : slots_(slots), preparer_(preparer) {
    for (int32_t c = 0; c < kNumChannels; ++c) {
        wanted_[c].store(-1, std::memory_order_relaxed);
        wants_[c].store(0, std::memory_order_relaxed);
        held_[c] = -1;
        answered_[c] = 0;
    }
    // Started here, not when first needed: the first want may come on the host's audio
    // thread, where no thread can be started.
    try {
        wakeUp_ = std::make_unique<platform::WakeUp>();
        thread_ = std::thread(&SampleLoader::run, this);
    } catch (const std::exception&) {
        wakeUp_.reset();
    }
}

SampleLoader::~SampleLoader() {
    if (!thread_.joinable()) return;
    stopping_.store(true, std::memory_order_relaxed);
    // A job ends within the file it converts.
    jobStop_.store(true, std::memory_order_relaxed);
    // The host's close waits for no person: a box up now, or one the pass would show, ends.
    box_.end();
    wakeUp_->give();
    thread_.join();
}

void SampleLoader::want(int32_t channel, int32_t id) noexcept {
    wanted_[channel].store(id, std::memory_order_relaxed);
    wants_[channel].fetch_add(1, std::memory_order_release);
    // One wake-up for the work there is, not one for each of a restore's 48 ids.
    if (!pending_.exchange(true, std::memory_order_acq_rel) && wakeUp_) wakeUp_->give();
}

uint32_t SampleLoader::wantsSoFar(int32_t channel) const {
    return wants_[channel].load(std::memory_order_acquire);
}

void SampleLoader::markHeld(int32_t channel, int32_t id, uint32_t wantsSeen) {
    held_[channel] = id;
    answered_[channel] = wantsSeen;
}

void SampleLoader::settle() {
    std::unique_lock lock(channelLock_);
    if (!thread_.joinable()) return;
    settled_.wait(lock, [&] {
        return !passRunning_ && !pending_.load(std::memory_order_acquire) &&
               !jobBusy_.load(std::memory_order_acquire);
    });
}

bool SampleLoader::startJob(const LoadRequest& request) {
    if (!thread_.joinable()) return false;
    {
        const std::lock_guard lock(jobMutex_);
        if (jobBusy_.load(std::memory_order_relaxed)) return false;
        newJob_ = std::make_unique<LoadJob>(request, preparer_);
        news_ = LoadNews{};
        jobStop_.store(false, std::memory_order_relaxed);
        jobBusy_.store(true, std::memory_order_relaxed);
    }
    wakeUp_->give();
    return true;
}

void SampleLoader::stopJob() {
    jobStop_.store(true, std::memory_order_relaxed);
    // A step looks at the flag under the lock before it touches its slot, and posts what it
    // did before it lets go: past this lock no slot is touched, and the news are all there.
    const std::lock_guard lock(channelLock_);
}

void SampleLoader::takeJobNews(LoadNews* news) {
    const std::lock_guard lock(jobMutex_);
    std::move(news_.done.begin(), news_.done.end(), std::back_inserter(news->done));
    news_.done.clear();
    news->workingOn = news_.workingOn;
    news->position = news_.position;
    news->total = news_.total;
    news->finished = news_.finished;
}

void SampleLoader::working(int32_t channel, int32_t position, int32_t total) {
    const std::lock_guard lock(jobMutex_);
    news_.workingOn = channel;
    news_.position = position;
    news_.total = total;
}

void SampleLoader::loaded(LoadedChannel channel) {
    const std::lock_guard lock(jobMutex_);
    // The channel is no longer in work: the steps that empty channels show no progress.
    if (channel.channel == news_.workingOn) news_.workingOn = -1;
    news_.done.push_back(std::move(channel));
}

void SampleLoader::run() {
    std::unique_ptr<LoadJob> job;
    for (;;) {
        // A job under way goes on between passes without waiting for a wake-up.
        if (job == nullptr) wakeUp_->wait();
        if (stopping_.load(std::memory_order_relaxed)) return;
        if (pending_.load(std::memory_order_acquire)) pass();
        if (job == nullptr) {
            const std::lock_guard lock(jobMutex_);
            job = std::move(newJob_);
        }
        if (job == nullptr) continue;
        bool more = false;
        try {
            more = job->step(*this, slots_, jobStop_, *this);
        } catch (...) {
            // No memory for a step: the job ends where it is.
        }
        if (more) continue;
        {
            const std::lock_guard lock(jobMutex_);
            news_.workingOn = -1;
            news_.finished = true;
        }
        job->tell(box_);
        job.reset();
        const std::lock_guard lock(channelLock_);
        jobBusy_.store(false, std::memory_order_release);
        settled_.notify_all();
    }
}

void SampleLoader::pass() {
    {
        const std::lock_guard lock(channelLock_);
        passRunning_ = true;
    }
    // Cleared before the pass: a want that comes during it gives a new wake-up. Acquire:
    // the wants that set it are seen by the pass.
    pending_.exchange(false, std::memory_order_acq_rel);
    // One channel at a time, so a program switch waits for one load at most.
    StoreWait storeWait{std::chrono::steady_clock::now() + kLongestStoreWait};
    LoaderReport report;
    for (int32_t c = 0; c < kNumChannels && !stopping_.load(std::memory_order_relaxed); ++c) {
        const std::lock_guard lock(channelLock_);
        answer(c, storeWait, report);
    }
    tell(report, storeWait);
    const std::lock_guard lock(channelLock_);
    passRunning_ = false;
    settled_.notify_all();
}

void SampleLoader::tell(LoaderReport& report, const StoreWait& storeWait) {
    try {
        if (storeWait.lockedOut > 0) report.addForPass(storeLockedOutMessage(storeWait.lockedOut));
        if (report.empty()) return;
        const platform::ErrorMessage box = report.box();
        box_.show(box.caption.c_str(), box.text.c_str());
    } catch (...) {
        // No memory for the text: the channels stay empty all the same.
    }
}

void SampleLoader::answer(int32_t channel, StoreWait& storeWait, LoaderReport& report) {
    const uint32_t wants = wants_[channel].load(std::memory_order_acquire);
    if (wants == answered_[channel]) return;
    answered_[channel] = wants;
    const int32_t id = wanted_[channel].load(std::memory_order_relaxed);
    // Tried once: a failed id is tried again only once it has changed or a program applied.
    if (id == held_[channel]) return;
    held_[channel] = id;

    // Retiring the old data ends the channel's voices at the next block, as a switch does;
    // the other channels play on.
    SampleSlot& slot = slots_[channel];
    if (id == -1) {
        slot.releaseSample();
        return;
    }
    std::vector<platform::ErrorMessage> told;
    if (loadSampleOfId(slot, id, storeWait, told)) return;
    try {
        report.add(channel, told);
    } catch (...) {
        // No memory for the text: the channel stays empty all the same.
    }
}

} // namespace tbx
