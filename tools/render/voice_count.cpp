#include "tools/render/voice_count.h"

#include "programs/parameter_index.h"
#include "tools/render/sample_check.h"

#include <algorithm>

namespace tbx::render {

VoiceCount::VoiceCount(std::vector<CountedChannel> channels) : channels_(std::move(channels)) {}

int VoiceCount::findFree(int from) const {
    while (from < kNumVoices && voices_[from].active)
        ++from;
    return from;
}

void VoiceCount::noteOn(int& search, uint8_t note, int32_t delta) {
    for (int c = 0; c < static_cast<int>(channels_.size()); ++c) {
        const CountedChannel& channel = channels_[static_cast<std::size_t>(c)];
        if (!channel.loaded || (channel.rootFwd != note && channel.rootRvs != note)) continue;
        Counted& voice = voices_[search];
        voice = Counted{true, c, channel.frames, delta, false, 0};
        if (channel.muteGroup != 0) {
            for (Counted& other : voices_) {
                if (&other == &voice || !other.active) continue;
                if (channels_[static_cast<std::size_t>(other.channel)].muteGroup !=
                    channel.muteGroup)
                    continue;
                other.stopDelta = delta;
                other.stopPending = true;
            }
        }
        search = findFree(search);
        if (search >= kNumVoices) return;
    }
}

void VoiceCount::block(std::span<const VstMidiEvent> events, int32_t frames) {
    int search = 0;
    for (const VstMidiEvent& event : events) {
        search = findFree(search);
        if (search >= kNumVoices) break;
        const auto status = static_cast<uint8_t>(event.midiData[0]) & 0xF0;
        const auto data1 = static_cast<uint8_t>(event.midiData[1]);
        const auto data2 = static_cast<uint8_t>(event.midiData[2]);
        if (status == 0x90 && (data2 & 0x7F) != 0) noteOn(search, data1 & 0x7F, event.deltaFrames);
        if (status == 0xB0 && data1 == 126)
            for (Counted& voice : voices_)
                voice.active = false;
    }

    if (frames <= 0) return;
    startsAndEnds_.assign(static_cast<std::size_t>(frames) + 1, 0);
    for (Counted& voice : voices_) {
        if (!voice.active) continue;
        const auto unsignedFrames = static_cast<uint32_t>(frames);
        int64_t start =
            static_cast<uint32_t>(voice.startDelta) < unsignedFrames ? voice.startDelta : 0;
        voice.startDelta = 0;
        int64_t count = frames - start;
        if (voice.stopPending) {
            const int64_t stop =
                static_cast<uint32_t>(voice.stopDelta) < unsignedFrames ? voice.stopDelta : 0;
            count = std::max<int64_t>(stop - start, 0);
            voice.active = false;
            voice.stopPending = false;
        }
        if (count >= voice.remaining) {
            count = voice.remaining;
            voice.active = false;
        }
        voice.remaining -= count;
        if (count == 0) continue;
        ++startsAndEnds_[static_cast<std::size_t>(start)];
        --startsAndEnds_[static_cast<std::size_t>(start + count)];
    }
    int sounding = 0;
    for (int32_t f = 0; f < frames; ++f) {
        sounding += startsAndEnds_[static_cast<std::size_t>(f)];
        most_ = std::max(most_, sounding);
    }
}

std::vector<CountedChannel> channelsOfCurrentProgram(host::PluginInstance& plugin) {
    std::vector<CountedChannel> channels(kNumChannels);
    for (int c = 0; c < kNumChannels; ++c) {
        CountedChannel& channel = channels[static_cast<std::size_t>(c)];
        auto whole = [&](ParamGroup group) {
            return static_cast<int32_t>(plugin.getParameter(paramIndex(group, c)));
        };
        channel.rootFwd = whole(kParamRootFwd);
        channel.rootRvs = whole(kParamRootRvs);
        channel.muteGroup = whole(kParamMuteGroup);
        const int32_t sampleId = whole(kParamSampleId);
        if (sampleId == -1) continue;
        // Read as the plug-in read it: a file its reader refused sounds no voice.
        std::string unknown;
        const std::string path = registeredSamplePath(sampleId, &unknown);
        if (path.empty()) continue;
        const SampleFileCheck check = checkSampleFile(path);
        channel.loaded = check.problem.empty();
        channel.frames = check.frames;
    }
    return channels;
}

} // namespace tbx::render
