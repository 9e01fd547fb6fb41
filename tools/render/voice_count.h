// Counts the voices sounding at once, which no host call reveals: the events of each
// block are played into the instrument's own voice pool, over slots that hold the
// channels' settings and sample lengths, and each voice's frames of the block are
// settled by the renderer's own rules, without mixing.
#pragma once

#include "instrument/drum_engine.h"
#include "tools/vsthost/plugin_host.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace tbx::render {

struct CountedChannel {
    bool loaded = false;
    int32_t rootFwd = 0;
    int32_t rootRvs = 0;
    int32_t muteGroup = 0;
    int64_t frames = 0;    // sample frames
    uint32_t channels = 1; // 1 mono, 2 stereo
};

class VoiceCount {
  public:
    explicit VoiceCount(const std::vector<CountedChannel>& channels);

    // The block's events as processEvents gets them, then the block's frames.
    void block(std::span<const VstMidiEvent> events, int32_t frames);

    int mostAtOnce() const { return most_; }

  private:
    // The engine as the instrument assembles it; the slots hold no sample data, which
    // nothing here reads, and the renderer is not called.
    std::unique_ptr<DrumEngine> engine_;
    std::vector<int> startsAndEnds_; // per frame of the block: voices starting minus ending
    int most_ = 0;
};

// The channels of the plug-in's current program: settings from its parameters,
// sample lengths from the files the registry names, read with the plug-in's own
// reader. control.
std::vector<CountedChannel> channelsOfCurrentProgram(host::PluginInstance& plugin);

} // namespace tbx::render
