/*
 * Loads one noise WAV per channel into a synth, keeps a chosen number of voices sounding and times
 * blocks rendered from them. The order is make, startVoices, then renderSpan as often as wanted.
 * startVoices records each voice's channel in channelOf_, which restartEnded reads to refill
 * voices that have ended before a span is timed. Rendering writes into the rig's own buffers
 * through pointers_.
 */
#include "bench/host_blocks/host_rig.h"

#include "bench/support/wav_files.h"
#include "programs/parameter_index.h"
#include "samples/sample_registry.h"
#include "tests/support/event_list.h"
#include "tests/support/quiet_host.h"
#include "tools/vsthost/plugin_host.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace tbx::bench {
namespace {
void sendNotes(TamborixSynth& synth, const std::vector<std::optional<VstMidiEvent>>& notes) {
    if (notes.empty()) return;
    testing::EventList list(notes);
    synth.processEvents(list.get());
}

} // namespace

std::unique_ptr<HostRig> HostRig::make(const std::string& folder) {
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<HostRig> rig(new HostRig());
    rig->synth_ = std::make_unique<TamborixSynth>(testing::quietHost);
    for (int32_t c = 0; c < kNumChannels; ++c) {
        const std::string path = folder + "/channel" + std::to_string(c + 1) + ".wav";
        if (!writeNoiseWav(path, kStreamedFrames, static_cast<uint32_t>(c))) {
            std::fprintf(stderr, "cannot write the files under %s\n", folder.c_str());
            return nullptr;
        }
        const int32_t id = storeSamplePath(path);
        rig->synth_->setParameter(paramIndex(kParamSampleId, c), static_cast<float>(id));
    }
    rig->synth_->instrument.loader.settle();
    for (int32_t c = 0; c < kNumChannels; ++c) {
        const SampleSlot& slot = rig->synth_->instrument.engine.slots[c];
        // sampleCount counts both channels' samples, so 960000 frames make 1920000. The root must
        // match because startVoices picks a channel by its note alone: index 0 answers to 36,
        // index 5 to 41.
        if (!slot.loaded.load() || slot.channelCount != 2 ||
            slot.sampleCount != 2 * kStreamedFrames || slot.rootFwd.load() != noteOfChannel(c)) {
            std::fprintf(stderr, "channel %d did not load as the benchmark needs\n", c + 1);
            return nullptr;
        }
    }
    // Sized once, before the pointers are taken: resizing a buffer later would leave pointers_
    // dangling.
    rig->buffers_.assign(kNumOutputs, std::vector<float>(kLargestBlock, 0.0f));
    for (std::vector<float>& buffer : rig->buffers_)
        rig->pointers_.push_back(buffer.data());
    return rig;
}

// `voices` may be at most kNumVoices, the size of channelOf_.
void HostRig::startVoices(int32_t voices) {
    synth_->instrument.engine.voices.clearVoices();
    voices_ = voices;
    constexpr int32_t kBlock = 512;
    int32_t next = 0;
    for (int64_t at = 0; at < kStreamedFrames; at += kBlock) {
        std::vector<std::optional<VstMidiEvent>> notes;
        // Voice `next` is due at frame 960000 * next / voices. With 7 voices, voice 1 is due at
        // 137142, so it goes out in the block at 136704 with delta 438. Zero voices fail the first
        // test and never reach the division.
        for (; next < voices && int64_t{kStreamedFrames} * next / voices < at + kBlock; ++next) {
            channelOf_[next] = next % kNumChannels;
            const auto delta = static_cast<int32_t>(int64_t{kStreamedFrames} * next / voices - at);
            notes.emplace_back(host::midiEvent(
                delta, 0x90, static_cast<uint8_t>(noteOfChannel(channelOf_[next])), 100));
        }
        sendNotes(*synth_, notes);
        synth_->processReplacing(nullptr, outputs(), kBlock);
    }
}

// The lowest free voice takes the first note, so notes in voice order give each voice its
// channel back.
void HostRig::restartEnded() {
    std::vector<std::optional<VstMidiEvent>> notes;
    for (int32_t i = 0; i < voices_; ++i)
        if (!synth_->instrument.engine.voices[i].active.load(std::memory_order_relaxed))
            notes.emplace_back(
                host::midiEvent(0, 0x90, static_cast<uint8_t>(noteOfChannel(channelOf_[i])), 100));
    sendNotes(*synth_, notes);
}

// `blockFrames` must be positive and at most kLargestBlock, the length of each output buffer.
// Whole blocks are rendered, so a span of 1000 in blocks of 512 plays 1024 frames.
HostRig::Span HostRig::renderSpan(int32_t blockFrames, int32_t spanFrames) {
    restartEnded();
    int32_t before[kNumVoices];
    for (int32_t i = 0; i < voices_; ++i)
        before[i] = synth_->instrument.engine.voices[i].position;

    const auto start = std::chrono::steady_clock::now();
    for (int32_t done = 0; done < spanFrames; done += blockFrames)
        synth_->processReplacing(nullptr, outputs(), blockFrames);
    const auto end = std::chrono::steady_clock::now();

    Span span;
    span.seconds = std::chrono::duration<double>(end - start).count();
    // Positions count interleaved stereo samples, hence the halving; the absolute value counts
    // movement in either direction.
    for (int32_t i = 0; i < voices_; ++i)
        span.voiceFrames += std::abs(synth_->instrument.engine.voices[i].position - before[i]) / 2;
    return span;
}

} // namespace tbx::bench
