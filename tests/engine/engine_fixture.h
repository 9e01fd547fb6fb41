// The engine on its own: 48 slots filled as the WAV reader fills them, the voice pool
// over them and the renderer, with the host's events handed over as the plug-in hands them.
#pragma once

#include "engine/capacities.h"
#include "engine/mix_kernels.h"
#include "instrument/drum_engine.h"
#include "tests/support/slot_fill.h"
#include "tools/vsthost/plugin_host.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

namespace tbx::testing {

inline VstMidiEvent noteOn(int32_t deltaFrames, int32_t note, int32_t velocity = 127) {
    return host::midiEvent(deltaFrames, 0x90, static_cast<uint8_t>(note),
                           static_cast<uint8_t>(velocity));
}

// Values 1, 2, 3, ...: every frame of a sample is told apart by its value.
inline std::vector<int16_t> countingValues(std::size_t count, int16_t first = 1) {
    std::vector<int16_t> values(count);
    for (std::size_t i = 0; i < count; ++i)
        values[i] = static_cast<int16_t>(first + i);
    return values;
}

// Slots, pool and renderer as the instrument assembles them.
struct Engine : DrumEngine {
    // Channel c plays forwards on note 36 + c and backwards on note 0, as with "Init".
    Engine() {
        for (int32_t c = 0; c < kNumChannels; ++c) {
            slots[c].rootFwd.store(36 + c);
            slots[c].rootRvs.store(0);
        }
    }

    // One event list, its MIDI events in order.
    void send(const std::vector<VstMidiEvent>& events) {
        voices.beginEvents();
        for (const VstMidiEvent& e : events)
            voices.midiMessage(e.deltaFrames, static_cast<uint8_t>(e.midiData[0]),
                               static_cast<uint8_t>(e.midiData[1]),
                               static_cast<uint8_t>(e.midiData[2]));
    }
};

class EngineTest : public ::testing::Test {
  protected:
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();

    void load(int32_t channel, const std::vector<int16_t>& values, uint32_t channels = 1) {
        ASSERT_TRUE(fillSlot(engine->slots[channel], values, channels));
    }

    void send(std::vector<VstMidiEvent> events) { engine->send(events); }

    int activeVoices() const {
        int count = 0;
        for (const Voice& voice : engine->voices)
            count += voice.active.load() ? 1 : 0;
        return count;
    }

    Voice& voice(int32_t index) { return engine->voices[index]; }
};

} // namespace tbx::testing
