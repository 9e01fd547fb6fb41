#include "bench/kit_choice/paced_audio_thread.h"

#include "engine/capacities.h"
#include "tools/vsthost/plugin_host.h"

#include <time.h>

#include <chrono>
#include <optional>

namespace tbx::bench {
namespace {

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

std::optional<VstMidiEvent> noteOn(int32_t deltaFrames, int32_t note) {
    return host::midiEvent(deltaFrames, 0x90, static_cast<uint8_t>(note), 100);
}

} // namespace

PacedAudioThread::PacedAudioThread(TamborixSynth& synth, const std::vector<int32_t>& notes,
                                   std::size_t room)
    : synth_(synth), buffers_(kNumOutputs, std::vector<float>(kHostBlock)) {
    // Every block strikes each note of the kit once, spread over the block, so that the pool
    // the load's silence and each channel's swap empty fills again at once.
    std::vector<std::optional<VstMidiEvent>> strikes;
    for (std::size_t i = 0; i < notes.size(); ++i)
        strikes.push_back(noteOn(static_cast<int32_t>(i * kHostBlock / notes.size()), notes[i]));
    events_ = std::make_unique<testing::EventList>(std::move(strikes));
    for (std::vector<float>& buffer : buffers_)
        outputs_.push_back(buffer.data());
    figures_.callMicros.reserve(room);
    thread_ = std::thread([this] { run(); });
}

PacedAudioThread::~PacedAudioThread() {
    if (thread_.joinable()) stop();
}

PacedAudioThread::Figures PacedAudioThread::stop() {
    stop_.store(true, std::memory_order_relaxed);
    thread_.join();
    return std::move(figures_);
}

void PacedAudioThread::run() {
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(kHostBlock) / kHostRate));
    const double cpuBefore = threadCpuSeconds();
    auto next = Clock::now();
    while (!stop_.load(std::memory_order_relaxed)) {
        const auto start = Clock::now();
        synth_.processEvents(events_->get());
        synth_.processReplacing(nullptr, outputs_.data(), kHostBlock);
        const auto end = Clock::now();
        if (figures_.callMicros.size() < figures_.callMicros.capacity())
            figures_.callMicros.push_back(
                std::chrono::duration<double, std::micro>(end - start).count());
        int32_t sounding = 0;
        for (int32_t v = 0; v < kNumVoices; ++v)
            sounding +=
                synth_.instrument.engine.voices[v].active.load(std::memory_order_relaxed) ? 1 : 0;
        figures_.voiceSum += sounding;
        ++figures_.calls;
        // As a sound card: the next call a block's time after this one was due, at once when
        // this one came late.
        next += period;
        if (next < end) next = end;
        std::this_thread::sleep_until(next);
    }
    figures_.cpuSeconds = threadCpuSeconds() - cpuBefore;
}

} // namespace tbx::bench
