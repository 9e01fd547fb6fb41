/*
 * Sends VST 2 dispatcher opcodes to the plug-in the way a host would and checks three things: the
 * number returned, the memory the plug-in fills in, and the calls it makes back to the host. Each
 * test uses the fixture's plugin object, which passes opcodes through and records the callbacks.
 * An answer of 1 means handled and 0 means refused or unknown, while the can-do query uses -1 for
 * a plain no. Tests that count callbacks clear the record first, so that only calls made by the
 * messages under test are in it.
 */
#include "tests/support/tamborix_host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

using tbx::host::AudioBuffers;

namespace {

using HostQueries = tbx::testing::TamborixTest;

TEST_F(HostQueries, Names) {
    EXPECT_EQ(plugin->queryText(effGetEffectName), "Tamborix");
    EXPECT_EQ(plugin->queryText(effGetVendorString), "Korvane Software");
    EXPECT_EQ(plugin->queryText(effGetProductString), "Tamborix - 48 channel VST drum machine");
    // The longest of the three texts has 38 characters, so with its terminator it needs 39 of
    // these 64 bytes. These calls check the return value, which the text comparisons above don't
    // look at.
    char buffer[64];
    EXPECT_EQ(plugin->dispatch(effGetEffectName, 0, 0, buffer), 1);
    EXPECT_EQ(plugin->dispatch(effGetVendorString, 0, 0, buffer), 1);
    EXPECT_EQ(plugin->dispatch(effGetProductString, 0, 0, buffer), 1);
}

TEST_F(HostQueries, BaseAnswers) {
    EXPECT_EQ(plugin->dispatch(effGetVstVersion), 2);
    EXPECT_EQ(plugin->dispatch(effGetVendorVersion), 1);
    EXPECT_EQ(plugin->dispatch(effGetPlugCategory), kPlugCategSynth);
    EXPECT_EQ(plugin->dispatch(effCanBeAutomated, 0), 1);
    VstPinProperties pin{};
    EXPECT_EQ(plugin->dispatch(effGetInputProperties, 0, 0, &pin), 0);
    // Not supported: chunks, bypass, an opcode nobody defined.
    void* chunk = nullptr;
    EXPECT_EQ(plugin->dispatch(effGetChunk, 0, 0, &chunk), 0);
    EXPECT_EQ(plugin->dispatch(effSetBypass, 0, 1), 0);
    EXPECT_EQ(plugin->dispatch(9999), 0);
}

// JUCE hosts ask the size before opening; a parent that is no window (and no display
// here at all) is refused, and idle and close after it are harmless.
TEST_F(HostQueries, TheEditorsSizeIsKnownBeforeOpeningAndNoWindowIsRefused) {
    // The plug-in hands out a pointer to a rectangle rather than filling one in, so the host
    // passes the address of its own pointer. The asserts stop the test before a null one is read.
    ERect* rect = nullptr;
    ASSERT_EQ(plugin->dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, 300);
    EXPECT_EQ(rect->right, 630);
    EXPECT_EQ(plugin->dispatch(effEditGetRect, 0, 0, nullptr), 0);
    EXPECT_EQ(plugin->dispatch(effEditOpen, 0, 0, nullptr), 0);
    int notAWindow = 0;
    // The address of a local int is not null, so a check for null alone would not refuse this one.
    EXPECT_EQ(plugin->dispatch(effEditOpen, 0, 0, &notAWindow), 0);
    EXPECT_EQ(plugin->dispatch(effEditIdle), 0);
    EXPECT_EQ(plugin->dispatch(effEditClose), 0);
    // Keys with no field being edited are the host's, whatever float the modifiers are.
    for (float modifiers : {0.0f, std::numeric_limits<float>::quiet_NaN(),
                            -std::numeric_limits<float>::infinity(), 3e9f}) {
        // The modifiers arrive in the dispatcher's float argument. NaN, infinity and 3e9, which is
        // above the int32 maximum of 2147483647, have no defined conversion to a 32-bit int in
        // C++.
        EXPECT_EQ(plugin->dispatch(effEditKeyDown, 'a', 0, nullptr, modifiers), 0) << modifiers;
        EXPECT_EQ(plugin->dispatch(effEditKeyUp, 'a', 0, nullptr, modifiers), 0) << modifiers;
    }
}

TEST_F(HostQueries, CanDoAnswersYesForMidiInputOnlyAndNeverUndecided) {
    struct Case {
        const char* text;
        intptr_t answer;
    };
    // The match is on the exact text: a capital first letter or one trailing space turns a yes
    // into a no. Zero would mean "don't know", and no case expects it.
    const Case cases[] = {
        {"receiveVstEvents", 1},
        {"receiveVstMidiEvent", 1},
        {"sendVstMidiEvent", -1},
        {"sendVstEvents", -1},
        {"", -1},
        {"ReceiveVstEvents", -1},
        {"receiveVstEvents ", -1},
        {"bypass", -1},
        {"receiveVstTimeInfo", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plugin->canDo(c.text), c.answer) << '"' << c.text << '"';
    EXPECT_EQ(plugin->dispatch(effCanDo, 0, 0, nullptr), -1); // asked with no text at all
}

TEST_F(HostQueries, OutputPins) {
    // Outputs 0 and 1 are the master pair; from 2 on, output i belongs to sub i / 2, so outputs 4
    // and 5 both read "Tamborix sub 2".
    const char* labels[8] = {"Tamborix master L", "Tamborix master R", "Tamborix sub 1",
                             "Tamborix sub 1",    "Tamborix sub 2",    "Tamborix sub 2",
                             "Tamborix sub 3",    "Tamborix sub 3"};
    for (int32_t i = 0; i < 8; ++i) {
        VstPinProperties pin{};
        std::strcpy(pin.shortLabel, "host");
        pin.arrangementType = 7;
        ASSERT_EQ(plugin->dispatch(effGetOutputProperties, i, 0, &pin), 1) << i;
        EXPECT_STREQ(pin.label, labels[i]);
        EXPECT_EQ(pin.flags, kVstPinIsActive | kVstPinIsStereo);
        // What the host put there stays.
        EXPECT_STREQ(pin.shortLabel, "host");
        EXPECT_EQ(pin.arrangementType, 7);
    }
    // 8 is the first index past the last output. A refused query must leave the record as it was,
    // so the label keeps its text and the flags stay zero.
    for (int32_t bad : {8, 9, -1}) {
        VstPinProperties pin{};
        std::strcpy(pin.label, "untouched");
        EXPECT_EQ(plugin->dispatch(effGetOutputProperties, bad, 0, &pin), 0) << bad;
        EXPECT_STREQ(pin.label, "untouched");
        EXPECT_EQ(pin.flags, 0);
    }
}

TEST_F(HostQueries, ResumeAsksForMidiExactlyOnceAndSuspendAsksNothing) {
    plugin->clearCalls();
    plugin->dispatch(effMainsChanged, 0, 1);
    auto calls = plugin->calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].opcode, audioMasterWantMidi);
    EXPECT_EQ(calls[0].value, 1);

    // Hosts send on twice, or off without on: both harmless.
    plugin->clearCalls();
    // The plug-in is still on from the first half, so this is a second "on" in a row. It asks for
    // MIDI again, and the two "off" messages add nothing, which makes one call in total.
    plugin->dispatch(effMainsChanged, 0, 1);
    plugin->dispatch(effMainsChanged, 0, 0);
    plugin->dispatch(effMainsChanged, 0, 0);
    EXPECT_EQ(plugin->countCalls(audioMasterWantMidi), 1);
    EXPECT_EQ(plugin->calls().size(), 1u);
}

TEST_F(HostQueries, RateAndBlockSizeAreOnlyStored) {
    plugin->clearCalls();
    // The rate travels in the float argument and the block size in the value argument.
    EXPECT_EQ(plugin->dispatch(effSetSampleRate, 0, 0, nullptr, 96000.0f), 0);
    EXPECT_EQ(plugin->dispatch(effSetBlockSize, 0, 64), 0);
    EXPECT_TRUE(plugin->calls().empty());
}

} // namespace
