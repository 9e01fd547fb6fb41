/*
 * Checks program names, copying and switching through the dispatcher. Names and values belong to a
 * program, and parameter reads go to the current one, so tests switch programs to see what another
 * holds. The recorded host calls show whether an operation switched: a switch leaves a pair of
 * MIDI requests, a copy none.
 */
#include "tests/support/tamborix_host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class ProgramBank : public tbx::testing::TamborixTest {
  protected:
    void rename(const char* name) {
        // The dispatcher takes a writable pointer, so the name goes in through a local copy that
        // outlives the call.
        std::string copy = name;
        plugin->dispatch(effSetProgramName, 0, 0, copy.data());
    }
    std::string nameOf(int32_t program) {
        return plugin->queryText(effGetProgramNameIndexed, program);
    }
};

TEST_F(ProgramBank, NamesAreStoredPerProgramAndCutAt23Characters) {
    rename("Kit A");
    EXPECT_EQ(plugin->queryText(effGetProgramName), "Kit A");
    plugin->dispatch(effSetProgram, 0, 3);
    rename("abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(plugin->queryText(effGetProgramName), "abcdefghijklmnopqrstuvw");
    EXPECT_EQ(nameOf(0), "Kit A");
    EXPECT_EQ(nameOf(3), "abcdefghijklmnopqrstuvw");
    EXPECT_EQ(nameOf(4), "Init");
    // An empty name is kept as it is and does not fall back to "Init".
    rename("");
    EXPECT_EQ(nameOf(3), "");
}

TEST_F(ProgramBank, CopyTakesValuesAndNameButChangesNothingAudible) {
    plugin->dispatch(effSetProgram, 0, 2);
    rename("Two");
    plugin->setParameter(7, 0.125f);
    plugin->setParameter(150, 2.0f);
    plugin->clearCalls();
    EXPECT_EQ(plugin->dispatch(effCopyProgram, 5), 1);
    EXPECT_TRUE(plugin->calls().empty()); // no switch: MIDI is never paused
    EXPECT_EQ(plugin->dispatch(effGetProgram), 2);
    EXPECT_EQ(nameOf(5), "Two");

    // Values can be read just for the current program, so the copy is checked by switching to it.
    plugin->dispatch(effSetProgram, 0, 5);
    EXPECT_EQ(plugin->getParameter(7), 0.125f);
    EXPECT_EQ(plugin->getParameter(150), 2.0f);
    EXPECT_EQ(plugin->queryText(effGetParamDisplay, 150), "sub 3/4");

    EXPECT_EQ(plugin->dispatch(effCopyProgram, 5), 1); // onto itself: unchanged
    EXPECT_EQ(plugin->getParameter(7), 0.125f);
    // Programs run from 0 to 31, which makes 32 the first index refused.
    for (int32_t bad : {32, -1, 1000})
        EXPECT_EQ(plugin->dispatch(effCopyProgram, bad), 0) << bad;
}

TEST_F(ProgramBank, SwitchPausesMidiAroundTheChange) {
    plugin->clearCalls();
    plugin->dispatch(effSetProgram, 0, 7);
    auto calls = plugin->calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].opcode, audioMasterWantMidi);
    EXPECT_EQ(calls[0].value, 0);
    EXPECT_EQ(calls[1].opcode, audioMasterWantMidi);
    EXPECT_EQ(calls[1].value, 1);
    EXPECT_EQ(plugin->dispatch(effGetProgram), 7);
}

} // namespace
