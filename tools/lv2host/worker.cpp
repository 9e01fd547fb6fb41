/*
 * Carries messages between the plug-in and its own worker interface as copied bytes. schedule
 * takes a request, work has the plug-in carry it out, respond gathers the answers, and run hands
 * them back after the block. The worker's feature must reach the host's constructor first, and
 * attach can follow once the instance exists.
 */
#include "tools/lv2host/worker.h"

#include <lilv/lilv.h>

namespace tbx::lv2host {

HostWorker::HostWorker(Mode mode)
    : mode_(mode), schedule_{this, &HostWorker::schedule}, feature_{LV2_WORKER__schedule,
                                                                    &schedule_} {}

bool HostWorker::attach(const Lv2Host& host) {
    if (host.instance() == nullptr) return false;
    handle_ = lilv_instance_get_handle(host.instance());
    interface_ = static_cast<const LV2_Worker_Interface*>(
        lilv_instance_get_extension_data(host.instance(), LV2_WORKER__interface));
    return interface_ != nullptr;
}

LV2_Worker_Status HostWorker::schedule(LV2_Worker_Schedule_Handle handle, uint32_t size,
                                       const void* data) {
    auto* self = static_cast<HostWorker*>(handle);
    ++self->scheduled_;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Copied because the plug-in's data need not outlast this call.
    std::vector<uint8_t> message(bytes, bytes + size);
    if (self->mode_ == Mode::kInsideRun)
        self->work(message);
    else
        self->kept_.push_back(std::move(message));
    return LV2_WORKER_SUCCESS;
}

LV2_Worker_Status HostWorker::respond(LV2_Worker_Respond_Handle handle, uint32_t size,
                                      const void* data) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    static_cast<HostWorker*>(handle)->answers_.emplace_back(bytes, bytes + size);
    return LV2_WORKER_SUCCESS;
}

void HostWorker::work(const std::vector<uint8_t>& message) {
    // Until attach has found the interface a request is dropped, though schedule has counted it.
    if (interface_ == nullptr) return;
    interface_->work(handle_, &HostWorker::respond, this, static_cast<uint32_t>(message.size()),
                     message.data());
}

void HostWorker::doWork() {
    std::vector<std::vector<uint8_t>> kept;
    // Swapped out first, so a request scheduled during the work waits for the next doWork and does
    // not change the list being walked.
    kept.swap(kept_);
    for (const std::vector<uint8_t>& message : kept)
        work(message);
}

void HostWorker::run(Lv2Host& host, uint32_t frames) {
    host.run(frames);
    std::vector<std::vector<uint8_t>> answers;
    // Swapped out for the same reason: an answer produced while work_response runs waits for the
    // next run.
    answers.swap(answers_);
    if (interface_ == nullptr) return;
    for (const std::vector<uint8_t>& answer : answers)
        interface_->work_response(handle_, static_cast<uint32_t>(answer.size()), answer.data());
    // end_run is optional in the interface; where present it is called after the answers, even if
    // there were none.
    if (interface_->end_run != nullptr) interface_->end_run(handle_);
}

} // namespace tbx::lv2host
