// Counts the voices sounding at once, which no host call reveals: the events of
// each block are played against the channels by the instrument's own voice rules
// (64 voices taken in order, no stealing, one-shot samples, mute groups cut off,
// controller 126 silences), one frame of sample per frame of output.
#pragma once

#include "engine/capacities.h"
#include "tools/vsthost/plugin_host.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tbx::render {

struct CountedChannel {
    bool loaded = false;
    int32_t rootFwd = 0;
    int32_t rootRvs = 0;
    int32_t muteGroup = 0;
    int64_t frames = 0; // sample frames
};

class VoiceCount {
  public:
    explicit VoiceCount(std::vector<CountedChannel> channels);

    // The block's events as processEvents gets them, then the block's frames.
    void block(std::span<const VstMidiEvent> events, int32_t frames);

    int mostAtOnce() const { return most_; }

  private:
    struct Counted {
        bool active = false;
        int channel = 0;
        int64_t remaining = 0; // frames still to play
        int32_t startDelta = 0;
        bool stopPending = false;
        int32_t stopDelta = 0;
    };

    void noteOn(int& search, uint8_t note, int32_t delta);
    int findFree(int from) const;

    std::vector<CountedChannel> channels_;
    Counted voices_[kNumVoices];
    std::vector<int> startsAndEnds_; // per frame of the block: voices starting minus ending
    int most_ = 0;
};

// The channels of the plug-in's current program: settings from its parameters,
// sample lengths from the files the registry names, read with the plug-in's own
// reader. control.
std::vector<CountedChannel> channelsOfCurrentProgram(host::PluginInstance& plugin);

} // namespace tbx::render
