// The offline render: each block's events go to processEvents with their frame
// offsets, then processReplacing renders the block, until the last note has
// finished sounding or a given length is reached.
#pragma once

#include "tools/render/midi_file.h"
#include "tools/vsthost/plugin_host.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace tbx::render {

struct RenderSettings {
    int sampleRate = 44100;
    int blockSize = 512;
    double lengthSeconds = -1.0; // below 0: until the sound after the last event has ended
    double songEndSeconds = 0.0; // the file's last event, end-of-track included: kept in full
    const std::atomic<bool>* interrupted = nullptr;
};

// Takes the output's frames in order, each frame once; one buffer per plug-in output.
class FrameSink {
  public:
    virtual ~FrameSink() = default;
    virtual void take(std::span<const float* const> outputs, int64_t frames) = 0;
};

// Sees every block as the plug-in gets it: its events and its length.
using BlockWatcher = std::function<void(std::span<const VstMidiEvent> events, int32_t frames)>;
// Frames rendered so far and the frames expected (the tail is not foreseen).
using ProgressReport = std::function<void(int64_t rendered, int64_t expected)>;

struct RenderResult {
    int64_t frames = 0;      // handed to the sink
    bool tailWasCut = false; // sound went on past the longest tail waited for
    bool interrupted = false;
};

// How long sound may go on after the last event, and how much silence ends it.
constexpr double kLongestTailSeconds = 60.0;
constexpr double kSilenceThatEndsSeconds = 1.0;
// Below this (about -120 dB full scale) an output counts as silent.
constexpr float kSilenceLevel = 1e-6f;

// control: the plug-in must have been started (open, rate, block size, resume).
RenderResult renderSong(host::PluginInstance& plugin, std::span<const MidiMessage> messages,
                        const RenderSettings& settings, FrameSink& sink,
                        const BlockWatcher& watcher = {}, const ProgressReport& progress = {});

// The most frames renderSong can hand to its sink: the given length, or the last
// event's frame, the longest tail and one block.
int64_t mostFramesOf(std::span<const MidiMessage> messages, const RenderSettings& settings);

// The frames renderSong always keeps without a given length: up to the song's end and
// past the frame of its last message.
int64_t eventsEndFrame(std::span<const MidiMessage> messages, const RenderSettings& settings);

// The frame an event falls on at the given rate.
int64_t frameOf(double seconds, int sampleRate);

} // namespace tbx::render
