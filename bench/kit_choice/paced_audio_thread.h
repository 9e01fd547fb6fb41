// The host's audio thread while a kit loads: processEvents and processReplacing of 512 frames
// once a block's time at 48 kHz, as a sound card would ask, each with a note for every channel
// of the kit so that voices sound on every channel that holds its sample; each call timed.
#pragma once

#include "shell/tamborix_synth.h"
#include "tests/support/event_list.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace tbx::bench {

constexpr int32_t kHostRate = 48000;
constexpr int32_t kHostBlock = 512;
// 10.67 ms: what one call may take at most before the sound card runs dry.
constexpr double kBlockBudgetMicros = 1e6 * kHostBlock / kHostRate;

class PacedAudioThread {
  public:
    // Starts calling at once. notes: the kit's, each struck every block; room: the most calls
    // it times (it goes on untimed past them, so that it never allocates).
    PacedAudioThread(TamborixSynth& synth, const std::vector<int32_t>& notes, std::size_t room);
    PacedAudioThread(const PacedAudioThread&) = delete;
    PacedAudioThread& operator=(const PacedAudioThread&) = delete;
    ~PacedAudioThread();

    struct Figures {
        std::vector<double> callMicros; // every timed call, in order
        double cpuSeconds = 0;          // the thread's own CPU time
        int64_t calls = 0;              // timed or not
        double voiceSum = 0;            // voices sounding after each call, summed
    };
    // Ends the calls after the one under way and hands over what was measured.
    Figures stop();

  private:
    void run();

    TamborixSynth& synth_;
    std::unique_ptr<testing::EventList> events_;
    std::vector<std::vector<float>> buffers_;
    std::vector<float*> outputs_;
    Figures figures_;
    std::atomic<bool> stop_{false};
    std::thread thread_; // started once everything above is built
};

} // namespace tbx::bench
