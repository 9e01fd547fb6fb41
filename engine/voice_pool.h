// The 64 voices, and how the host's MIDI starts and stops them on the 48 channels: notes
// taken in channel order (layering), mute groups, controller 126. Voices are taken in index
// order and never stolen.
#pragma once

#include "engine/capacities.h"
#include "engine/voice.h"
#include "samples/sample_slot.h"

#include <atomic>
#include <bit>
#include <cstdint>
#include <span>

namespace tbx {

class VoicePool {
  public:
    // control; notes are played on these channels, which outlive the pool
    explicit VoicePool(std::span<SampleSlot, kNumChannels> slots) : slots_(slots) {}

    VoicePool(const VoicePool&) = delete;
    VoicePool& operator=(const VoicePool&) = delete;

    // audio: the messages of a new event list follow; the free-voice search starts at voice 0
    // again, and only moves forward until the next list
    void beginEvents() { search_ = 0; }
    // audio: one MIDI message of the list, for the frame deltaFrames of the next block. With no
    // free voice at or after the search position it is skipped, whatever it is.
    void midiMessage(int32_t deltaFrames, uint8_t status, uint8_t data1, uint8_t data2);
    // audio: channel's sample alone from the next block's first frame, forwards, as a note
    // on it would start it (its mute group cuts the others off), whatever its roots; on the
    // first free voice, and not at all with none free or nothing loaded
    void playChannel(int32_t channel, int32_t velocity);

    // any thread: marks all 64 voices free
    void clearVoices();
    // control (program switch): every sounding voice ends at the start of the next block
    // without playing on
    void stopAtNextBlock();
    // audio: moves position on to the first free voice at or after it, 64 when none;
    // a position of 64 or more stays as it is
    void findFreeVoice(int32_t& position) const {
        while (position < kNumVoices && voices_[position].active.load(std::memory_order_relaxed))
            ++position;
    }
    // audio: the same walk, stopping at the first playing voice
    void findActiveVoice(int32_t& position) {
        if (position >= kNumVoices) return;
        const uint64_t later = playingVoices() & (~uint64_t{0} << position);
        position = later != 0 ? std::countr_zero(later) : kNumVoices;
    }
    // audio: the playing voices, bit i for voice i. Only the voices the audio thread started
    // are looked at, so a block with few voices reads few of their lines; those found free
    // (ended, or freed by another thread) are not looked at again until restarted.
    uint64_t playingVoices() {
        for (uint64_t walk = started_; walk != 0; walk &= walk - 1) {
            const int32_t index = std::countr_zero(walk);
            if (!voices_[index].active.load(std::memory_order_relaxed))
                started_ &= ~(uint64_t{1} << index);
        }
        return started_;
    }
    // audio: marks a voice whose fields are set as playing from the next block. Every voice
    // that starts is marked here, note-ons and hand-made voices alike: the walks above
    // look at no other.
    void startPlaying(Voice& voice) {
        voice.active.store(true, std::memory_order_relaxed);
        started_ |= uint64_t{1} << (&voice - voices_);
    }

    Voice& operator[](int32_t index) { return voices_[index]; }
    const Voice& operator[](int32_t index) const { return voices_[index]; }
    Voice* begin() { return voices_; }
    Voice* end() { return voices_ + kNumVoices; }
    const Voice* begin() const { return voices_; }
    const Voice* end() const { return voices_ + kNumVoices; }

  private:
    void startVoices(int32_t note, int32_t velocity, int32_t deltaFrames);
    // Voice plays slot from frame deltaFrames; false when the slot holds no sample now.
    bool startVoice(Voice& voice, SampleSlot& slot, bool reverse, int32_t velocity,
                    int32_t deltaFrames);
    void cutOffMuteGroup(const Voice& started, int32_t group, int32_t deltaFrames);

    std::span<SampleSlot, kNumChannels> slots_;
    Voice voices_[kNumVoices];
    int32_t search_ = 0; // audio thread only
    // Bit i set: voice i was started by the audio thread and not yet seen free by the
    // walk. Audio thread only; other threads only ever clear `active`, so it holds every
    // playing voice.
    uint64_t started_ = 0;
};

} // namespace tbx
