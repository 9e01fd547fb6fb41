// Event lists as hosts hand them over, faulty ones included: a missing list, missing
// entries and events of other types are passed over, the MIDI in them still plays.
#include "shell/tamborix_synth.h"
#include "tests/support/event_list.h"
#include "tests/support/quiet_host.h"
#include "tests/support/slot_fill.h"
#include "tools/vsthost/plugin_host.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using tbx::host::midiEvent;
using tbx::testing::EventList;

// "Init": channel c plays forwards on note 36 + c.
VstMidiEvent note(int32_t channel) {
    return midiEvent(0, 0x90, static_cast<uint8_t>(36 + channel), 100);
}

TEST(EventLists, FaultyListsArePassedOverAndTheirMidiStillPlays) {
    VstMidiEvent sysEx = note(2);
    sysEx.type = kVstSysExType;
    struct Case {
        const char* what;
        std::optional<std::vector<std::optional<VstMidiEvent>>> events; // none: a null list
        int32_t numEvents;             // as the list declares it; -1 for as many as it holds
        std::vector<int32_t> sounding; // channels with a voice afterwards
    };
    const Case cases[] = {
        {"no list at all", std::nullopt, -1, {}},
        {"a list of null entries", {{std::nullopt, std::nullopt, std::nullopt}}, -1, {}},
        {"null entries between notes",
         {{note(0), std::nullopt, note(1), std::nullopt}},
         -1,
         {0, 1}},
        {"a null entry first", {{std::nullopt, note(3)}}, -1, {3}},
        {"an event of another type", {{sysEx, note(1)}}, -1, {1}},
        {"a count below zero", {{note(0)}}, -5, {}},
        {"no events", {{}}, -1, {}},
    };
    for (const Case& c : cases) {
        tbx::TamborixSynth synth(tbx::testing::quietHost);
        const std::vector<int16_t> values(64, 1000);
        for (int32_t channel = 0; channel < 4; ++channel)
            ASSERT_TRUE(tbx::testing::fillSlot(synth.instrument.engine.slots[channel], values, 1));

        int32_t answer = 0;
        if (c.events) {
            EventList list(*c.events);
            if (c.numEvents != -1) list.get()->numEvents = c.numEvents;
            answer = synth.processEvents(list.get());
        } else {
            answer = synth.processEvents(nullptr);
        }
        EXPECT_EQ(answer, 1) << c.what; // the host keeps sending events

        std::vector<int32_t> sounding;
        for (const tbx::Voice& voice : synth.instrument.engine.voices)
            if (voice.active.load())
                sounding.push_back(
                    static_cast<int32_t>(voice.slot - synth.instrument.engine.slots));
        EXPECT_EQ(sounding, c.sounding) << c.what;
    }
}

} // namespace
