/*
 * Renders a song block by block and hands its frames to the sink in order. Frames up to the end of
 * the events, or up to a given length, go straight to the sink. Later ones pass through a
 * TailHold, which releases them once sound follows, so that closing silence is dropped. The loop
 * and the size forecast both place events with frameOf and so agree on the rounding.
 */
#include "tools/render/render_loop.h"

#include <algorithm>
#include <cmath>

namespace tbx::render {
namespace {

// Frames rendered after the last event wait here until sound follows them; the
// silence at the very end is dropped.
class TailHold {
  public:
    explicit TailHold(int outputs) : buffers_(static_cast<std::size_t>(outputs)) {}

    int64_t frames() const { return frames_; }

    // Appends the frames from "from" up to but not including "to"; equal bounds add nothing. The
    // buffers of all outputs keep the same length, frames_.
    void add(float* const* block, int64_t from, int64_t to) {
        for (std::size_t o = 0; o < buffers_.size(); ++o)
            buffers_[o].insert(buffers_[o].end(), block[o] + from, block[o] + to);
        frames_ += to - from;
    }

    void flushTo(FrameSink& sink, int64_t& written) {
        if (frames_ == 0) return;
        std::vector<const float*> pointers;
        for (const auto& buffer : buffers_)
            pointers.push_back(buffer.data());
        // The pointers lead into buffers that are cleared right after this call, so the sink must
        // be done with them when it returns.
        sink.take(pointers, frames_);
        written += frames_;
        for (auto& buffer : buffers_)
            buffer.clear();
        frames_ = 0;
    }

  private:
    std::vector<std::vector<float>> buffers_;
    int64_t frames_ = 0;
};

// Index of the last frame above the silence level in any output, or -1.
int64_t lastAudibleFrame(float* const* block, int outputs, int32_t frames) {
    // Shared by the outputs to shorten the search: if output 0 last sounds at frame 100, output 1
    // is searched from the end down to 101 only.
    int64_t last = -1;
    for (int o = 0; o < outputs; ++o)
        for (int32_t f = frames - 1; f > last; --f)
            if (std::fabs(block[o][f]) > kSilenceLevel) {
                last = f;
                break;
            }
    return last;
}

} // namespace

int64_t frameOf(double seconds, int sampleRate) {
    return static_cast<int64_t>(std::llround(seconds * sampleRate));
}

int64_t eventsEndFrame(std::span<const MidiMessage> messages, const RenderSettings& settings) {
    // The frame of the last message is rendered too; an end-of-track ends before its frame.
    const int64_t lastMessage =
        messages.empty() ? 0 : frameOf(messages.back().seconds, settings.sampleRate) + 1;
    // The messages must be in time order, as the last one stands for the latest. At 44100 Hz a
    // last message at 2 s gives 88201 frames; a song end at 3 s raises that to 132300.
    return std::max(lastMessage, frameOf(settings.songEndSeconds, settings.sampleRate));
}

int64_t mostFramesOf(std::span<const MidiMessage> messages, const RenderSettings& settings) {
    if (settings.lengthSeconds >= 0.0) return frameOf(settings.lengthSeconds, settings.sampleRate);
    const int64_t eventsEnd = eventsEndFrame(messages, settings);
    // The tail limit is tested between blocks, so the loop can pass it by up to a block. An end at
    // 88201 gives 88201 + 2646000 + 512 = 2734713 frames at 44100 Hz.
    return eventsEnd + static_cast<int64_t>(kLongestTailSeconds * settings.sampleRate) +
           settings.blockSize;
}

RenderResult renderSong(host::PluginInstance& plugin, std::span<const MidiMessage> messages,
                        const RenderSettings& settings, FrameSink& sink,
                        const BlockWatcher& watcher, const ProgressReport& progress) {
    const int outputs = plugin.effect()->numOutputs;
    const int32_t blockSize = settings.blockSize;
    host::AudioBuffers buffers(std::max(outputs, 1), blockSize);
    float* const* block = buffers.data();
    const std::vector<const float*> blockOutputs(block, block + outputs);

    const bool fixedLength = settings.lengthSeconds >= 0.0;
    const int64_t eventsEnd = eventsEndFrame(messages, settings);
    const int64_t fixedFrames =
        fixedLength ? frameOf(settings.lengthSeconds, settings.sampleRate) : 0;
    const int64_t expected = fixedLength ? fixedFrames : eventsEnd;
    const auto longestTail = static_cast<int64_t>(kLongestTailSeconds * settings.sampleRate);
    const auto endingSilence = static_cast<int64_t>(kSilenceThatEndsSeconds * settings.sampleRate);

    RenderResult result;
    TailHold hold(outputs);
    std::vector<VstMidiEvent> events;
    std::size_t next = 0;
    int64_t position = 0;
    for (;;) {
        if (fixedLength && position >= fixedFrames) break;
        if (!fixedLength && position >= eventsEnd) {
            // Tested before the tail limit, so that a sound which has just died away is not
            // reported as cut. The held silence is left unwritten.
            if (hold.frames() >= endingSilence) break;
            if (position - eventsEnd >= longestTail) {
                // Less than the ending silence is held here, so the sound counts as still going on
                // and its quiet frames are kept.
                hold.flushTo(sink, result.frames);
                result.tailWasCut = true;
                break;
            }
        }
        if (settings.interrupted != nullptr &&
            settings.interrupted->load(std::memory_order_relaxed)) {
            result.interrupted = true;
            return result;
        }
        int32_t frames = blockSize;
        // Shortens the last block: 1000 frames in blocks of 512 are rendered as 512 and 488.
        if (fixedLength)
            frames = static_cast<int32_t>(std::min<int64_t>(frames, fixedFrames - position));

        events.clear();
        while (next < messages.size()) {
            const int64_t at = frameOf(messages[next].seconds, settings.sampleRate);
            // Left for a later block. With position 512 and 512 frames, an event at frame 600 is
            // sent with offset 88, and one at 1024 waits.
            if (at >= position + frames) break;
            const MidiMessage& m = messages[next++];
            events.push_back(host::midiEvent(static_cast<int32_t>(at - position), m.bytes[0],
                                             m.bytes[1], m.size > 2 ? m.bytes[2] : 0));
        }
        if (!events.empty()) plugin.sendEvents(events);
        if (watcher) watcher(events, frames);
        plugin.processReplacing(buffers.data(), frames);

        // The part of the block before the end of the events is always kept.
        const int64_t keepUpTo =
            fixedLength ? frames : std::clamp<int64_t>(eventsEnd - position, 0, frames);
        // With the events ending at 1000, the block from 512 hands over 488 frames here and leaves
        // 24 to the tail. Blocks past the end hand over none.
        if (keepUpTo > 0) {
            sink.take(blockOutputs, keepUpTo);
            result.frames += keepUpTo;
        }
        if (keepUpTo < frames) {
            const int64_t audible = lastAudibleFrame(block, outputs, frames);
            if (audible >= keepUpTo) {
                // Held silence turned out to be a pause, so it goes out ahead of the new sound. If
                // frame 300 of a 512-frame tail block is the last audible one, 301 frames are
                // flushed and 211 start a new hold.
                hold.add(block, keepUpTo, audible + 1);
                hold.flushTo(sink, result.frames);
                hold.add(block, audible + 1, frames);
            } else {
                hold.add(block, keepUpTo, frames);
            }
        }
        position += frames;
        if (progress) progress(position, expected);
    }
    return result;
}

} // namespace tbx::render
