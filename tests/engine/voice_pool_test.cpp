/*
 * Sends short lists of MIDI events to an engine and checks which voices start, where in the sample
 * they start, and when they are cut off. A test loads samples into channels, sets roots or mute
 * groups on the slots where the defaults will not do, sends a list and reads the voices by index.
 * Indexes can be predicted because a list searches for free voices upwards from voice 0. The
 * engine lives for a whole test, so tables whose cases start voices clear the pool before each
 * case. Cut-offs are first only marked on a voice; tests that need their effect also render a
 * block.
 */
#include "tests/engine/engine_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using tbx::host::AudioBuffers;
using tbx::host::midiEvent;
using tbx::testing::countingValues;
using tbx::testing::EngineTest;
using tbx::testing::noteOn;

namespace {

using VoicePool = EngineTest;

TEST(Voice, NewVoiceIsFree) {
    tbx::Voice voice;
    EXPECT_FALSE(voice.active.load());
    EXPECT_FALSE(voice.reverse);
    EXPECT_FALSE(voice.stopPending.load());
}

TEST_F(VoicePool, EventsThatStartNothing) {
    load(0, countingValues(100)); // forwards on 36, backwards on 0
    // Notes 37 and 50 do match roots, but those of a slot without a sample, so a matching root
    // alone must not start a voice.
    engine->slots[1].rootFwd.store(37);
    engine->slots[1].rootRvs.store(50); // channel 1 stays empty

    struct Case {
        const char* what;
        VstMidiEvent event;
    };
    const Case cases[] = {
        {"velocity 0", noteOn(0, 36, 0)},
        {"velocity 128 masks to 0", midiEvent(0, 0x90, 36, 0x80)},
        {"note matching no channel", noteOn(0, 90)},
        {"forward root of a channel not loaded", noteOn(0, 37)},
        {"reverse root of a channel not loaded", noteOn(0, 50)},
        {"note-off", midiEvent(0, 0x80, 36, 100)},
        {"key pressure", midiEvent(0, 0xA0, 36, 100)},
    };
    // The pool is not cleared between cases: a voice started by one case would fail the later ones
    // too, so look at the first failure.
    for (const Case& c : cases) {
        send({c.event});
        EXPECT_EQ(activeVoices(), 0) << c.what;
    }
    // An empty list has nothing to check afterwards; the test passes if the call returns.
    send({});
}

TEST_F(VoicePool, NoteOnTakesTheFirstFreeVoice) {
    load(0, countingValues(100));
    struct Case {
        const char* what;
        VstMidiEvent event;
        int32_t velocity;
    };
    // Data bytes count with their low seven bits: 0x80 | 36 is read as note 36, and velocity 0xFF
    // as 127. The low half of the status byte, the MIDI channel, makes no difference to what
    // plays.
    const Case cases[] = {
        {"MIDI channel 1", midiEvent(17, 0x90, 36, 100), 100},
        {"MIDI channel 16", midiEvent(17, 0x9F, 36, 100), 100},
        {"note byte with its high bit set", midiEvent(17, 0x90, 0x80 | 36, 1), 1},
        {"velocity byte with its high bit set", midiEvent(17, 0x90, 36, 0xFF), 127},
    };
    for (const Case& c : cases) {
        engine->voices.clearVoices();
        // Set after clearVoices(), so that the note itself has to reset it. A flag that survived
        // would cut the new note off at the old voice's stop.
        voice(0).stopPending.store(true); // left over from an earlier cut-off
        send({c.event});
        ASSERT_EQ(activeVoices(), 1) << c.what;
        const tbx::Voice& v = voice(0);
        EXPECT_TRUE(v.active.load()) << c.what;
        EXPECT_EQ(v.slot, &engine->slots[0]) << c.what;
        EXPECT_EQ(v.velocity, c.velocity) << c.what;
        EXPECT_FALSE(v.reverse) << c.what;
        EXPECT_EQ(v.position, 0) << c.what;
        // The start delta is the event's frame within the block, 17 in these cases.
        EXPECT_EQ(v.startDelta, 17) << c.what;
        EXPECT_FALSE(v.stopPending.load()) << c.what;
    }
}

TEST_F(VoicePool, ReverseVoicesStartOnTheLastValueOfTheLastWholeFrame) {
    struct Case {
        const char* what;
        uint32_t channels;
        std::size_t count;
        int32_t position;
    };
    // The start is whole frames times channels, less one. Nine stereo values make 9 / 2 = 4 whole
    // frames, so 8 values count and the voice starts at index 7; starting at index 8 would begin
    // on half a frame.
    const Case cases[] = {
        {"mono", 1, 100, 99},
        {"stereo, 4 frames", 2, 8, 7},
        {"stereo with a value left over", 2, 9, 7},
        {"mono, one value", 1, 1, 0},
    };
    for (const Case& c : cases) {
        // Cleared before load(), so that no voice of the previous case is still playing slot 0
        // when its sample is replaced.
        engine->voices.clearVoices();
        load(0, countingValues(c.count), c.channels);
        send({noteOn(0, 0)}); // the "Init" reverse root
        ASSERT_EQ(activeVoices(), 1) << c.what;
        EXPECT_TRUE(voice(0).reverse) << c.what;
        EXPECT_EQ(voice(0).position, c.position) << c.what;
    }
}

// A note that matches both roots of a channel gives one voice, not two, and the reverse root wins:
// of 10 values it starts at index 9.
TEST_F(VoicePool, BothRootsOnOneChannelStartOneReverseVoice) {
    load(3, countingValues(10));
    engine->slots[3].rootFwd.store(40);
    engine->slots[3].rootRvs.store(40);
    send({noteOn(0, 40)});
    ASSERT_EQ(activeVoices(), 1);
    EXPECT_TRUE(voice(0).reverse);
    EXPECT_EQ(voice(0).position, 9);
}

// Roots are set by other threads at any time; each note finds the roots as they are then.
TEST_F(VoicePool, ANoteFindsTheRootsAsTheyAreWhenItArrives) {
    load(5, countingValues(10));
    struct Case {
        const char* what;
        int32_t rootFwd;
        int32_t rootRvs;
        int32_t note;
        int voices;
        bool reverse;
    };
    // Channel 5 starts with forward root 36 + 5 = 41 and reverse root 0, the "old" roots in these
    // cases. Note 0 must fall silent once the reverse root is 50, which shows that 0 is an
    // ordinary root and not a fixed trigger.
    const Case cases[] = {
        {"the old forward root no longer plays", 50, 0, 41, 0, false},
        {"the new forward root plays", 50, 0, 50, 1, false},
        {"a reverse root moved onto the old forward one", 41, 50, 50, 1, true},
        {"the old reverse root no longer plays", 41, 50, 0, 0, false},
        {"both roots moved away", 60, 61, 50, 0, false},
    };
    for (const Case& c : cases) {
        engine->voices.clearVoices();
        engine->slots[5].rootFwd.store(c.rootFwd);
        engine->slots[5].rootRvs.store(c.rootRvs);
        send({noteOn(0, c.note)});
        ASSERT_EQ(activeVoices(), c.voices) << c.what;
        // When no voice started, voice 0 may still hold the direction of an earlier case, so it is
        // compared just when a voice was expected.
        if (c.voices == 1) {
            EXPECT_EQ(voice(0).reverse, c.reverse) << c.what;
        }
    }
}

TEST_F(VoicePool, InitReverseRootStartsAReverseVoiceOnEveryLoadedChannelInChannelOrder) {
    const int32_t loaded[] = {3, 10, 47};
    // Channel 10 is stereo, yet the expected start is the same: 20 values are 10 whole frames, and
    // 10 * 2 - 1 = 19, as in mono.
    for (int32_t channel : loaded)
        load(channel, countingValues(20), channel == 10 ? 2 : 1);
    send({noteOn(5, 0, 90)});
    ASSERT_EQ(activeVoices(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(voice(i).slot, &engine->slots[loaded[i]]) << i;
        EXPECT_TRUE(voice(i).reverse) << i;
        EXPECT_EQ(voice(i).position, 19) << i;
        EXPECT_EQ(voice(i).velocity, 90) << i;
        EXPECT_EQ(voice(i).startDelta, 5) << i;
    }
}

TEST_F(VoicePool, LayeredNoteFillsFreeVoicesInChannelOrderAfterPlayingOnes) {
    for (int32_t channel : {2, 5, 9}) {
        load(channel, countingValues(1000));
        engine->slots[channel].rootFwd.store(60);
    }
    load(0, countingValues(1000));
    send({noteOn(0, 36), noteOn(0, 36)}); // voices 0 and 1
    send({noteOn(7, 60)});
    // Two voices from note 36 and three from the layered note 60, one for each channel with that
    // root.
    ASSERT_EQ(activeVoices(), 5);
    EXPECT_EQ(voice(2).slot, &engine->slots[2]);
    EXPECT_EQ(voice(3).slot, &engine->slots[5]);
    EXPECT_EQ(voice(4).slot, &engine->slots[9]);
    for (int32_t i = 2; i < 5; ++i)
        EXPECT_EQ(voice(i).startDelta, 7) << i;
}

// With no mute group set, a channel does not cut off even its own earlier voices, whether the
// notes come in one list or in two.
TEST_F(VoicePool, WithoutMuteGroupRepeatedNotesOverlap) {
    load(0, countingValues(1000));
    send({noteOn(0, 36), noteOn(10, 36)});
    send({noteOn(20, 36)});
    ASSERT_EQ(activeVoices(), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_FALSE(voice(i).stopPending.load()) << i;
}

TEST_F(VoicePool, MuteGroupCutsOffEveryOtherVoiceOfTheGroupAtTheNotesFrame) {
    // Channels 0, 1 and 2 keep their default forward roots, so notes 36, 37 and 38 play them in
    // that order.
    for (int32_t channel : {0, 1, 2})
        load(channel, countingValues(1000));
    engine->slots[0].muteGroup.store(1);
    engine->slots[1].muteGroup.store(1);
    engine->slots[2].muteGroup.store(2);
    send({noteOn(5, 36), noteOn(6, 38)}); // voices 0 (group 1) and 1 (group 2)
    send({noteOn(64, 36)});               // voice 2: the same channel again
    EXPECT_TRUE(voice(0).stopPending.load());
    EXPECT_EQ(voice(0).stopDelta.load(), 64);
    EXPECT_FALSE(voice(1).stopPending.load());
    EXPECT_FALSE(voice(2).stopPending.load());

    // Another channel of the group: a later cut-off overwrites an earlier one.
    send({noteOn(70, 37)}); // voice 3
    EXPECT_EQ(voice(0).stopDelta.load(), 70);
    EXPECT_TRUE(voice(2).stopPending.load());
    EXPECT_EQ(voice(2).stopDelta.load(), 70);
    EXPECT_FALSE(voice(1).stopPending.load());
    EXPECT_FALSE(voice(3).stopPending.load());
    // A cut-off voice stays active, and keeps its place in the pool, until a rendered block
    // reaches its stop frame. Nothing has been rendered here, so all four still count.
    EXPECT_EQ(activeVoices(), 4);

    // The group is the channel's current one, not the one it had when its voice started.
    engine->slots[2].muteGroup.store(1);
    // Voice 1 started on channel 2 under group 2. The group is read through the voice's slot, so
    // moving the slot to group 1 is enough for this note on channel 0 to cut it off.
    send({noteOn(80, 36)});
    EXPECT_TRUE(voice(1).stopPending.load());
    EXPECT_EQ(voice(1).stopDelta.load(), 80);
}

// One note starts channel 4 first and channel 7 second, both in group 1. The second start cuts off
// the first at frame 10, the frame on which it would begin, so channel 4 adds nothing to the
// output.
TEST_F(VoicePool, LayeredMuteGroupLeavesOnlyTheHighestChannelSounding) {
    load(4, std::vector<int16_t>(300, 1000));
    load(7, std::vector<int16_t>(300, 3000));
    for (int32_t channel : {4, 7}) {
        engine->slots[channel].rootFwd.store(60);
        engine->slots[channel].muteGroup.store(1);
    }
    send({noteOn(10, 60)});
    EXPECT_TRUE(voice(0).stopPending.load());
    EXPECT_EQ(voice(0).stopDelta.load(), 10);
    EXPECT_FALSE(voice(1).stopPending.load());

    AudioBuffers out(8, 256);
    engine->renderer.add(out.data(), 256);
    // Silence until frame 10, then channel 7 alone. Had channel 4 slipped in for a frame, that
    // frame would hold 1000 + 3000 instead of 3000.
    for (int32_t f = 0; f < 256; ++f) {
        const float expected = f < 10 ? 0.0f : 3000.0f * tbx::kSampleScale;
        ASSERT_EQ(out.channel(0)[f], expected) << f;
        ASSERT_EQ(out.channel(1)[f], expected) << f;
    }
    EXPECT_FALSE(voice(0).active.load());
    // Voice 1 has played 256 - 10 = 246 of its 300 values, so it goes on into the next block,
    // while rendering has freed voice 0.
    EXPECT_TRUE(voice(1).active.load());
}

TEST_F(VoicePool, CutOffVoiceClearedBeforeAnyBlockPlaysItsNextNoteInFull) {
    load(0, countingValues(1000));
    engine->slots[0].muteGroup.store(1);
    send({noteOn(0, 36), noteOn(5, 36)});
    ASSERT_TRUE(voice(0).stopPending.load());
    // The pool is cleared while voice 0 still waits for its stop at frame 5, and no render has
    // dealt with the stop. The next note takes the same voice and must not inherit it.
    engine->voices.clearVoices();
    send({noteOn(0, 36)});
    EXPECT_FALSE(voice(0).stopPending.load());

    AudioBuffers out(8, 256);
    engine->renderer.add(out.data(), 256);
    // The sample counts 1, 2, 3 and so on, so frame f holds f + 1. An inherited stop would show as
    // a mismatch at frame 5.
    for (int32_t f = 0; f < 256; ++f)
        ASSERT_EQ(out.channel(0)[f], static_cast<float>(f + 1) * tbx::kSampleScale) << f;
    EXPECT_TRUE(voice(0).active.load());
}

TEST_F(VoicePool, FullPoolSkipsLaterNotesAndController126) {
    load(0, countingValues(1000));
    load(1, countingValues(1000));
    // 64 notes take the whole pool. What follows in the list is skipped, the controller included;
    // a later note that did get in would leave a voice on slot 1.
    std::vector<VstMidiEvent> events(64, noteOn(0, 36));
    events.push_back(noteOn(0, 37));
    events.push_back(midiEvent(0, 0xB0, 126, 0));
    events.push_back(noteOn(0, 37));
    send(events);
    ASSERT_EQ(activeVoices(), 64);
    for (const tbx::Voice& v : engine->voices)
        EXPECT_EQ(v.slot, &engine->slots[0]);

    // A new list searches from voice 0 again and still finds none free.
    send({midiEvent(0, 0xB0, 126, 0)});
    EXPECT_EQ(activeVoices(), 64);

    // With one voice free the controller acts.
    voice(40).active.store(false);
    send({midiEvent(0, 0xB0, 126, 0)});
    EXPECT_EQ(activeVoices(), 0);
}

TEST_F(VoicePool, LayeredNoteStopsWhenThePoolRunsOut) {
    for (int32_t channel : {1, 2, 3, 4}) {
        load(channel, countingValues(1000));
        engine->slots[channel].rootFwd.store(60);
    }
    load(0, countingValues(1000));
    send(std::vector<VstMidiEvent>(62, noteOn(0, 36)));
    // Voices 62 and 63 are left for a note on four channels. Channels 1 and 2 take them, in
    // channel order; channels 3 and 4 and the whole second note get none, and no playing voice is
    // given up for them.
    send({noteOn(0, 60), noteOn(0, 60)});
    ASSERT_EQ(activeVoices(), 64);
    EXPECT_EQ(voice(62).slot, &engine->slots[1]);
    EXPECT_EQ(voice(63).slot, &engine->slots[2]);
}

TEST_F(VoicePool, NotesAfterController126TakeVoicesFromTheSearchPosition) {
    load(0, countingValues(1000));
    // The search position moves on within a list and the controller does not set it back: two
    // notes use voices 0 and 1, the controller frees them, and the next note still takes voice 2.
    send({noteOn(0, 36), noteOn(0, 36), midiEvent(0, 0xB0, 126, 0), noteOn(3, 36)});
    ASSERT_EQ(activeVoices(), 1);
    EXPECT_TRUE(voice(2).active.load());
    EXPECT_EQ(voice(2).startDelta, 3);

    // The next list starts its search at voice 0 again.
    send({noteOn(4, 36)});
    EXPECT_TRUE(voice(0).active.load());
    EXPECT_EQ(voice(0).startDelta, 4);
}

TEST_F(VoicePool, OnlyController126SilencesOnAnyMidiChannel) {
    load(0, countingValues(1000));
    struct Case {
        uint8_t status;
        uint8_t controller;
        uint8_t value;
        bool silences;
    };
    // The high half of the status must be 0xB and the controller byte exactly 126. Unlike note and
    // velocity, the controller byte is not masked, so 0x80 | 126 does nothing. The value does not
    // matter. 0x90 with 126 and 0 is a note-on of velocity 0.
    const Case cases[] = {
        {0xB0, 126, 0, true},  {0xBF, 126, 127, true}, {0xB5, 126, 64, true},
        {0xB0, 123, 0, false}, {0xB0, 120, 0, false},  {0xB0, 0x80 | 126, 0, false},
        {0xB0, 121, 0, false}, {0x90, 126, 0, false},
    };
    for (const Case& c : cases) {
        engine->voices.clearVoices();
        send({noteOn(0, 36), noteOn(0, 36), noteOn(0, 36)});
        ASSERT_EQ(activeVoices(), 3);
        // Frame 200 does not delay the controller: the voices are free as soon as the list is
        // sent, before a block is rendered.
        send({midiEvent(200, c.status, c.controller, c.value)});
        // The bytes are cast to int because a stream prints a uint8_t as a character.
        EXPECT_EQ(activeVoices(), c.silences ? 0 : 3)
            << std::hex << int(c.status) << ' ' << std::dec << int(c.controller);
    }
}

TEST_F(VoicePool, SearchesStopAtTheRightVoiceAndLeaveFarPositionsAlone) {
    // Voices 0, 1 and 3 are put in use without notes, leaving a gap at 2 and nothing playing from
    // 4 on.
    for (int32_t i : {0, 1, 3})
        engine->voices.startPlaying(voice(i));
    struct Case {
        bool findFree;
        int32_t from;
        int32_t to;
    };
    const Case cases[] = {
        {true, 0, 2},   {true, 2, 2},    {true, 3, 4},        {true, 63, 63},
        {true, 64, 64}, {true, 70, 70},  {false, 0, 0},       {false, 2, 3},
        {false, 4, 64}, {false, 64, 64}, {false, 1000, 1000},
    };
    for (const Case& c : cases) {
        // The searches take the position by reference and move it to the first match at or after
        // it. 64, one past the last voice, means that none was found; a start of 64 or more comes
        // back unchanged.
        int32_t position = c.from;
        if (c.findFree)
            engine->voices.findFreeVoice(position);
        else
            engine->voices.findActiveVoice(position);
        EXPECT_EQ(position, c.to) << (c.findFree ? "free from " : "active from ") << c.from;
    }
    for (tbx::Voice& v : engine->voices)
        engine->voices.startPlaying(v);
    int32_t position = 0;
    engine->voices.findFreeVoice(position);
    EXPECT_EQ(position, 64);
}

} // namespace

namespace {

// The walk looks only at voices started on the audio thread: one freed by another thread
// is passed over, and found again once a note restarts it, whatever lies between.
TEST_F(VoicePool, TheWalkFollowsVoicesFreedElsewhereAndRestarted) {
    load(0, countingValues(100000));
    send({noteOn(0, 36), noteOn(0, 36), noteOn(0, 36)});
    // Collects the indexes of the active voices as a caller would: the search moves index to the
    // next one, and the loop's increment steps past it. The end test has to follow the search,
    // which may leave index at 64.
    auto walk = [&] {
        std::vector<int32_t> found;
        for (int32_t index = 0;; ++index) {
            engine->voices.findActiveVoice(index);
            if (index >= tbx::kNumVoices) break;
            found.push_back(index);
        }
        return found;
    };
    EXPECT_EQ(walk(), (std::vector<int32_t>{0, 1, 2}));

    // Written straight to the voice, so the pool is not told. The walk has to notice it from the
    // flag.
    voice(1).active.store(false); // as a control thread frees a voice
    EXPECT_EQ(walk(), (std::vector<int32_t>{0, 2}));
    send({noteOn(0, 36)}); // the lowest free voice again
    EXPECT_EQ(walk(), (std::vector<int32_t>{0, 1, 2}));

    engine->voices.clearVoices();
    EXPECT_EQ(walk(), std::vector<int32_t>{});
    send({noteOn(0, 36), noteOn(0, 36)});
    EXPECT_EQ(walk(), (std::vector<int32_t>{0, 1}));
}

} // namespace

namespace {

// A channel heard from the editor: its own sample alone, forwards, as a note on it plays,
// however many channels share its roots.
TEST_F(VoicePool, PlayChannelStartsThatChannelAloneForwardsAsItsNoteWould) {
    load(0, countingValues(500));
    load(2, countingValues(300, 1000), 2);
    load(3, countingValues(300, -3000));
    for (int32_t c : {2, 3}) {
        engine->slots[c].rootFwd.store(60);
        engine->slots[c].rootRvs.store(60); // a note of 60 would play both backwards
    }
    // Output pair 2 is outputs 4 and 5, which keeps this channel apart from channel 0 when the two
    // engines are compared.
    engine->slots[2].outputPair.store(2);
    send({noteOn(0, 36)}); // voice 0, on channel 0
    engine->voices.playChannel(2, 100);
    EXPECT_EQ(activeVoices(), 2);
    EXPECT_EQ(voice(1).slot, &engine->slots[2]);
    EXPECT_EQ(voice(1).velocity, 100);
    EXPECT_FALSE(voice(1).reverse);
    EXPECT_EQ(voice(1).position, 0);
    EXPECT_EQ(voice(1).startDelta, 0);

    // It sounds as a note of velocity 100 on channel 2 alone does.
    auto alone = std::make_unique<tbx::testing::Engine>();
    ASSERT_TRUE(tbx::testing::fillSlot(alone->slots[2], countingValues(300, 1000), 2));
    alone->slots[2].outputPair.store(2);
    alone->send({noteOn(0, 38, 100)});
    AudioBuffers heard(8, 256), expected(8, 256);
    engine->renderer.replace(heard.data(), 256);
    alone->renderer.replace(expected.data(), 256);
    // Just the pair of channel 2 is compared, since the first engine is also playing channel 0.
    for (int32_t o = 4; o < 6; ++o)
        EXPECT_EQ(heard.channel(o), expected.channel(o)) << "output " << o;
    // Two silent outputs would be equal as well, so this makes sure that something was heard.
    EXPECT_NE(heard.channel(4)[0], 0.0f);
}

TEST_F(VoicePool, PlayChannelStartsNothingWithoutASampleAVoiceOrAChannel) {
    load(0, countingValues(100));
    struct Case {
        const char* what;
        int32_t channel;
        bool fullPool;
    };
    // Channels run from 0 to 47, so -1 and 48 are the nearest numbers outside. They must be turned
    // away before a slot is looked up.
    const Case cases[] = {
        {"a channel not loaded", 1, false},
        {"no channel below 0", -1, false},
        {"no channel 48", 48, false},
        {"a full pool", 0, true},
    };
    for (const Case& c : cases) {
        engine->voices.clearVoices();
        if (c.fullPool) send(std::vector<VstMidiEvent>(64, noteOn(5, 36)));
        const int before = activeVoices();
        engine->voices.playChannel(c.channel, 100);
        EXPECT_EQ(activeVoices(), before) << c.what;
        if (c.fullPool) {
            // A voice started by playChannel() has start delta 0, as the test above shows, so a 5
            // here means that the last voice is still the note's.
            EXPECT_EQ(voice(63).startDelta, 5) << "no voice was taken over";
        }
    }
}

TEST_F(VoicePool, APlayedChannelCutsOffItsMuteGroupAndTheNextNoteOfTheGroupCutsItOff) {
    for (int32_t c : {0, 1, 2})
        load(c, countingValues(1000));
    engine->slots[0].muteGroup.store(1);
    engine->slots[1].muteGroup.store(1);
    engine->slots[2].muteGroup.store(2);
    send({noteOn(3, 36), noteOn(4, 38)}); // voices 0 (group 1) and 1 (group 2)
    engine->voices.playChannel(1, 100);   // voice 2
    EXPECT_TRUE(voice(0).stopPending.load());
    EXPECT_EQ(voice(0).stopDelta.load(), 0) << "from the block's first frame";
    EXPECT_FALSE(voice(1).stopPending.load());
    EXPECT_FALSE(voice(2).stopPending.load());

    // Channel 0 shares group 1 with the played channel, so its note stops voice 2 as it would stop
    // a voice started by a note.
    send({noteOn(9, 36)}); // voice 3
    EXPECT_TRUE(voice(2).stopPending.load());
    EXPECT_EQ(voice(2).stopDelta.load(), 9);
}

} // namespace
