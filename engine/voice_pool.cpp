#include "engine/voice_pool.h"

namespace tbx {
namespace {

constexpr uint8_t kStatusMask = 0xF0; // the low four bits are the MIDI channel
constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kController = 0xB0;
constexpr uint8_t kSilenceController = 126;

} // namespace

void VoicePool::midiMessage(int32_t deltaFrames, uint8_t status, uint8_t data1, uint8_t data2) {
    findFreeVoice(search_);
    if (search_ >= kNumVoices) return;

    if ((status & kStatusMask) == kNoteOn) {
        // Velocity 0 is MIDI's other note-off; note-offs play no part.
        const int32_t velocity = data2 & 0x7F;
        if (velocity != 0) startVoices(data1 & 0x7F, velocity, deltaFrames);
    } else if ((status & kStatusMask) == kController && data1 == kSilenceController) {
        clearVoices();
    }
}

// One voice on every loaded channel whose root is the note, in channel order, taken
// from the search position on; stops when the pool has no free voice left.
void VoicePool::startVoices(int32_t note, int32_t velocity, int32_t deltaFrames) {
    for (SampleSlot& slot : slots_) {
        // The roots first: most channels do not play the note, and for them nothing else
        // need be read.
        const bool reverse = slot.rootRvs.load(std::memory_order_relaxed) == note;
        if (!reverse && slot.rootFwd.load(std::memory_order_relaxed) != note) continue;
        if (!startVoice(voices_[search_], slot, reverse, velocity, deltaFrames)) continue;
        findFreeVoice(search_);
        if (search_ >= kNumVoices) return;
    }
}

void VoicePool::playChannel(int32_t channel, int32_t velocity) {
    if (channel < 0 || channel >= kNumChannels) return;
    // Not the event list's search position: this voice comes before all of the list's.
    int32_t free = 0;
    findFreeVoice(free);
    if (free >= kNumVoices) return;
    startVoice(voices_[free], slots_[channel], false, velocity, 0);
}

bool VoicePool::startVoice(Voice& voice, SampleSlot& slot, bool reverse, int32_t velocity,
                           int32_t deltaFrames) {
    // The generation is read before loaded, sequentially consistent like the writer's
    // bump: either this call sees the bump (and with it loaded cleared), or the writer
    // sees this call running and waits for its end before touching data.
    const uint32_t generation = slot.generation.load(std::memory_order_seq_cst);
    // Acquire: a slot seen loaded has its sample data complete.
    if (!slot.loaded.load(std::memory_order_acquire)) return false;

    voice.slot = &slot;
    voice.velocity = velocity;
    voice.reverse = reverse;
    // Reverse voices start on the last value of the last whole frame: for stereo that
    // frame's right value.
    const uint32_t last =
        slot.channelCount == 2 ? 2 * (slot.sampleCount / 2) - 1 : slot.sampleCount - 1;
    voice.position = reverse ? static_cast<int32_t>(last) : 0;
    voice.generation = generation;
    voice.startDelta = deltaFrames;
    // A cut-off scheduled for the voice's previous note does not carry over.
    voice.stopPending.store(false, std::memory_order_relaxed);
    startPlaying(voice);

    const int32_t group = slot.muteGroup.load(std::memory_order_relaxed);
    if (group != 0) cutOffMuteGroup(voice, group, deltaFrames);
    return true;
}

// Every other playing voice of the group stops at the note's frame, also those this
// very note started on lower channels: of a layered group only the highest sounds.
void VoicePool::cutOffMuteGroup(const Voice& started, int32_t group, int32_t deltaFrames) {
    for (Voice& voice : voices_) {
        if (&voice == &started || !voice.active.load(std::memory_order_relaxed)) continue;
        if (voice.slot->muteGroup.load(std::memory_order_relaxed) != group) continue;
        voice.stopDelta.store(deltaFrames, std::memory_order_relaxed);
        voice.stopPending.store(true, std::memory_order_release);
    }
}

void VoicePool::clearVoices() {
    for (Voice& voice : voices_)
        voice.active.store(false, std::memory_order_relaxed);
}

void VoicePool::stopAtNextBlock() {
    for (Voice& voice : voices_) {
        if (!voice.active.load(std::memory_order_relaxed)) continue;
        voice.stopDelta.store(0, std::memory_order_relaxed);
        voice.stopPending.store(true, std::memory_order_release);
    }
}

} // namespace tbx
