// The host's work:schedule for the tests, in one of two modes: the work done at once inside
// schedule_work, as a host does when it exports free-wheeling, or kept for the test's own
// "worker thread" call. Answers reach the plug-in's work_response after each run, as a
// host delivers them.
#pragma once

#include "tools/lv2host/lv2_host.h"

#include <lv2/worker/worker.h>

#include <cstdint>
#include <vector>

namespace tbx::lv2host {

class HostWorker {
  public:
    enum class Mode { kInsideRun, kLater };
    explicit HostWorker(Mode mode);
    HostWorker(const HostWorker&) = delete;
    HostWorker& operator=(const HostWorker&) = delete;

    // Given to the host as one of its extra features.
    const LV2_Feature* feature() const { return &feature_; }
    // Once the host has its instance: the plug-in's work:interface; false when it has none.
    bool attach(const Lv2Host& host);

    // host.run, then the answers delivered to work_response and end_run.
    void run(Lv2Host& host, uint32_t frames);
    // kLater: the work kept so far done, as the worker thread would; its answers wait
    // for the next run.
    void doWork();
    uint32_t scheduled() const { return scheduled_; }

  private:
    static LV2_Worker_Status schedule(LV2_Worker_Schedule_Handle handle, uint32_t size,
                                      const void* data);
    static LV2_Worker_Status respond(LV2_Worker_Respond_Handle handle, uint32_t size,
                                     const void* data);
    void work(const std::vector<uint8_t>& message);

    Mode mode_;
    LV2_Worker_Schedule schedule_;
    LV2_Feature feature_;
    LV2_Handle handle_ = nullptr;
    const LV2_Worker_Interface* interface_ = nullptr;
    std::vector<std::vector<uint8_t>> kept_;
    std::vector<std::vector<uint8_t>> answers_;
    uint32_t scheduled_ = 0;
};

} // namespace tbx::lv2host
