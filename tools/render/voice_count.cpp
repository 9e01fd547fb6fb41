/*
 * Finds the largest number of voices a program sounds at once by simulating its playing.
 * channelsOfCurrentProgram gathers the channels' settings and sample lengths, the VoiceCount
 * constructor copies them into an engine's slots, and block starts and advances voices over those
 * slots, keeping the highest count met. Voices carry over between calls, so blocks must come in
 * playing order.
 */
#include "tools/render/voice_count.h"

#include "engine/voice_block.h"
#include "programs/entry_id.h"
#include "programs/parameter_index.h"
#include "tools/render/sample_check.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>

namespace tbx::render {

VoiceCount::VoiceCount(const std::vector<CountedChannel>& channels)
    : engine_(std::make_unique<DrumEngine>()) {
    // Channels beyond the engine's slots are ignored; slots beyond the list keep their initial
    // state.
    for (std::size_t c = 0; c < channels.size() && c < std::size(engine_->slots); ++c) {
        const CountedChannel& channel = channels[c];
        SampleSlot& slot = engine_->slots[c];
        slot.rootFwd.store(channel.rootFwd, std::memory_order_relaxed);
        slot.rootRvs.store(channel.rootRvs, std::memory_order_relaxed);
        slot.muteGroup.store(channel.muteGroup, std::memory_order_relaxed);
        slot.channelCount = channel.channels;
        // The reader's slots count their values in 32 bits; it refuses longer files.
        slot.sampleCount = static_cast<uint32_t>(
            std::clamp<int64_t>(channel.frames * channel.channels, 0, UINT32_MAX));
        // A sample without values never counts as loaded. Stored last, with release, so whoever
        // acquires true also sees the fields above.
        slot.loaded.store(channel.loaded && slot.sampleCount > 0, std::memory_order_release);
    }
}

void VoiceCount::block(std::span<const VstMidiEvent> events, int32_t frames) {
    VoicePool& voices = engine_->voices;
    voices.beginEvents();
    for (const VstMidiEvent& event : events)
        voices.midiMessage(event.deltaFrames, static_cast<uint8_t>(event.midiData[0]),
                           static_cast<uint8_t>(event.midiData[1]),
                           static_cast<uint8_t>(event.midiData[2]));

    const uint32_t blockFrames = frames > 0 ? static_cast<uint32_t>(frames) : 0;
    // One entry more than the frames, for the minus of a voice that sounds to the block's end.
    startsAndEnds_.assign(std::size_t{blockFrames} + 1, 0);
    // Each turn clears the lowest set bit of a copied mask, so deactivating a voice below does not
    // disturb the walk.
    for (uint64_t walk = voices.playingVoices(); walk != 0; walk &= walk - 1) {
        Voice& voice = voices[std::countr_zero(walk)];
        const VoiceBlock played = planVoiceBlock(voice, blockFrames);
        advanceVoice(voice, played);
        if (played.ends) voice.active.store(false, std::memory_order_relaxed);
        if (played.count == 0) continue;
        // With start 10 and count 5, plus one at 10 and minus one at 15 make the running sum
        // include frames 10 to 14.
        ++startsAndEnds_[played.start];
        --startsAndEnds_[played.start + played.count];
    }
    int sounding = 0;
    for (uint32_t f = 0; f < blockFrames; ++f) {
        sounding += startsAndEnds_[f];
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
        const int32_t sampleId = entryOf(whole(kParamSampleId));
        // A skipped channel keeps loaded false, and so does its slot.
        if (sampleId == -1) continue;
        // Read as the plug-in read it: a file its reader refused sounds no voice.
        std::string unknown;
        const std::string path = registeredSamplePath(sampleId, &unknown);
        if (path.empty()) continue;
        const SampleFileCheck check = checkSampleFile(path);
        channel.loaded = check.problem.empty();
        channel.frames = check.frames;
        channel.channels = check.channels != 0 ? check.channels : 1;
    }
    return channels;
}

} // namespace tbx::render
