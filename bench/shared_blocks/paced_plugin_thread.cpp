/*
 * Runs a thread that hands the plug-in the same block of notes at a sound card's pace, timing the
 * calls and checking their output for sound. The constructor prepares the events and the room for
 * timings before the thread starts, and the figures are the thread's alone until stop() has joined
 * it.
 */
#include "bench/shared_blocks/paced_plugin_thread.h"

#include <chrono>
#include <cmath>
#include <optional>

namespace tbx::bench {

PacedPluginThread::PacedPluginThread(host::PluginInstance& plugin,
                                     const std::vector<int32_t>& notes, std::size_t room)
    : plugin_(plugin) {
    std::vector<std::optional<VstMidiEvent>> strikes;
    // Four notes fall at 0, a quarter, half and three quarters of the block; with no notes the
    // division is never reached.
    for (std::size_t i = 0; i < notes.size(); ++i)
        strikes.push_back(host::midiEvent(static_cast<int32_t>(i * kRigBlock / notes.size()), 0x90,
                                          static_cast<uint8_t>(notes[i]), 100));
    events_ = std::make_unique<testing::EventList>(std::move(strikes));
    figures_.callMicros.reserve(room);
    thread_ = std::thread([this] { run(); });
}

PacedPluginThread::~PacedPluginThread() {
    // Not joinable after stop(); destroying a thread that still is would terminate the program.
    if (thread_.joinable()) stop();
}

PacedPluginThread::Figures PacedPluginThread::stop() {
    stop_.store(true, std::memory_order_relaxed);
    thread_.join();
    return std::move(figures_);
}

void PacedPluginThread::run() {
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(kRigBlock) / kRigRate));
    auto next = Clock::now();
    while (!stop_.load(std::memory_order_relaxed)) {
        const auto start = Clock::now();
        plugin_.dispatch(effProcessEvents, 0, 0, events_->get());
        plugin_.processReplacing(outputs_.data(), kRigBlock);
        const auto end = Clock::now();
        if (figures_.callMicros.size() < figures_.callMicros.capacity())
            figures_.callMicros.push_back(
                std::chrono::duration<double, std::micro>(end - start).count());
        bool sounding = false;
        for (float value : outputs_.channel(0))
            sounding = sounding || std::fabs(value) > 0.0f;
        figures_.silentCalls += sounding ? 0 : 1;
        ++figures_.calls;
        // As a sound card: the next call a block's time after this one was due, at once when
        // this one came late.
        next += period;
        // With a period of 11.61 ms, a call due at 0 that ends at 15 makes the next due at 15, so
        // lateness is dropped and not repaid in a burst.
        if (next < end) next = end;
        std::this_thread::sleep_until(next);
    }
}

} // namespace tbx::bench
