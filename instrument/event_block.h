// One event list of the host's, counted by the audio epoch as one audio call from the
// instrument's beginEvents until it goes, as the list's MIDI messages are handed over.
#pragma once

#include "engine/voice_pool.h"
#include "samples/audio_epoch.h"

#include <cstdint>

namespace tbx {

class DrumInstrument;

class EventBlock {
  public:
    EventBlock(const EventBlock&) = delete;
    EventBlock& operator=(const EventBlock&) = delete;

    // audio: one MIDI message of the list, for frame `frame` of the next block
    void midiMessage(int32_t frame, uint8_t status, uint8_t data1, uint8_t data2) {
        voices_.midiMessage(frame, status, data1, data2);
    }

  private:
    friend class DrumInstrument;
    // audio: the call begins, then the instrument starts the list
    explicit EventBlock(DrumInstrument& instrument);

    const AudioCallScope call_;
    VoicePool& voices_;
};

} // namespace tbx
