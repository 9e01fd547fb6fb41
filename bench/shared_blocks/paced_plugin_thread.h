// The host's audio thread, paced as a sound card asks: processEvents and processReplacing of
// kRigBlock frames once a block's time at kRigRate, each call with a note for every channel
// given, every call timed. The paced thread of the kit-choice benchmark, over an instance of
// the built binary instead of one linked into the program.
#pragma once

#include "bench/shared_blocks/plugin_rig.h"
#include "tests/support/event_list.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace tbx::bench {

// 11.61 ms: what one call may take at most before the sound card runs dry.
constexpr double kRigBudgetMicros = 1e6 * kRigBlock / kRigRate;

class PacedPluginThread {
  public:
    // control: starts calling at once. notes: each struck every block, spread over it; room: the
    // most calls it times (it goes on untimed past them, so that it never allocates).
    PacedPluginThread(host::PluginInstance& plugin, const std::vector<int32_t>& notes,
                      std::size_t room);
    PacedPluginThread(const PacedPluginThread&) = delete;
    PacedPluginThread& operator=(const PacedPluginThread&) = delete;
    ~PacedPluginThread();

    struct Figures {
        std::vector<double> callMicros; // every timed call, in order
        int64_t calls = 0;              // timed or not
        int64_t silentCalls = 0;        // calls whose master output was silent throughout
    };
    // control: ends the calls after the one under way and hands over what was measured.
    Figures stop();

  private:
    void run();

    host::PluginInstance& plugin_;
    std::unique_ptr<testing::EventList> events_;
    host::AudioBuffers outputs_{kNumOutputs, kRigBlock};
    Figures figures_;
    std::atomic<bool> stop_{false};
    std::thread thread_; // started once everything above is built
};

} // namespace tbx::bench
