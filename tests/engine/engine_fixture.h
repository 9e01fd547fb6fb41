// A synth built directly, with a host callback that answers only the version query,
// slots filled as the WAV reader fills them, and event lists as a host sends them.
#pragma once

#include "engine/mix_kernels.h"
#include "shell/tamborix_synth.h"
#include "tests/support/quiet_host.h"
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

// An event list with as many pointers as events, as hosts build it.
class EventList {
  public:
    explicit EventList(std::vector<VstMidiEvent> events) : events_(std::move(events)) {
        const std::size_t pointers = std::max<std::size_t>(events_.size(), 2);
        storage_.resize((offsetof(VstEvents, events) + pointers * sizeof(VstEvent*)) /
                            sizeof(std::max_align_t) +
                        1);
        list_ = reinterpret_cast<VstEvents*>(storage_.data());
        list_->numEvents = static_cast<int32_t>(events_.size());
        list_->reserved = 0;
        VstEvent** slots = list_->events;
        for (std::size_t i = 0; i < events_.size(); ++i)
            slots[i] = reinterpret_cast<VstEvent*>(&events_[i]);
    }
    VstEvents* get() { return list_; }

  private:
    std::vector<VstMidiEvent> events_;
    std::vector<std::max_align_t> storage_;
    VstEvents* list_;
};

// Values 1, 2, 3, ...: every frame of a sample is told apart by its value.
inline std::vector<int16_t> countingValues(std::size_t count, int16_t first = 1) {
    std::vector<int16_t> values(count);
    for (std::size_t i = 0; i < count; ++i)
        values[i] = static_cast<int16_t>(first + i);
    return values;
}

class EngineTest : public ::testing::Test {
  protected:
    // Channel c plays forwards on note 36 + c and backwards on note 0 ("Init").
    std::unique_ptr<TamborixSynth> synth = std::make_unique<TamborixSynth>(quietHost);

    void load(int32_t channel, const std::vector<int16_t>& values, uint32_t channels = 1) {
        ASSERT_TRUE(fillSlot(synth->slots[channel], values, channels));
    }

    int32_t send(std::vector<VstMidiEvent> events) {
        EventList list(std::move(events));
        return synth->processEvents(list.get());
    }

    int activeVoices() const {
        int count = 0;
        for (const Voice& voice : synth->voices)
            count += voice.active.load() ? 1 : 0;
        return count;
    }

    Voice& voice(int32_t index) { return synth->voices[index]; }
};

} // namespace tbx::testing
