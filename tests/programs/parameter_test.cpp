/*
 * Drives the plug-in as a host would and checks what parameters store and show. Indexes fall into
 * eight groups of 48 channels, so an index is group * 48 + channel, counted from 0: 150 is 3 * 48
 * + 6, the output pair of channel 7. Numbers are read back with getParameter and text through
 * dispatcher queries, so a stored value and its display are checked separately.
 */
#include "tests/support/tamborix_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

class Parameters : public tbx::testing::TamborixTest {
  protected:
    std::string display(int32_t index) { return plugin->queryText(effGetParamDisplay, index); }
};

TEST_F(Parameters, InitValuesOfEveryChannel) {
    for (int32_t c = 0; c < 48; ++c) {
        EXPECT_EQ(plugin->getParameter(c), 1.0f);
        EXPECT_EQ(plugin->getParameter(48 + c), 0.5f);
        EXPECT_EQ(plugin->getParameter(96 + c), 0.0f);
        EXPECT_EQ(plugin->getParameter(144 + c), 0.0f);
        // Forward root notes climb by semitones from 36, so c = 47 sits on note 83. Octaves are
        // shown from C-2 at note 0: 83 / 12 is 6, less 2 gives 4, and 83 % 12 is 11, hence B4
        // below.
        EXPECT_EQ(plugin->getParameter(192 + c), static_cast<float>(36 + c));
        EXPECT_EQ(plugin->getParameter(240 + c), 0.0f);
        EXPECT_EQ(plugin->getParameter(288 + c), -1.0f);
        EXPECT_EQ(plugin->getParameter(336 + c), -1.0f);
    }
    EXPECT_EQ(display(192), "C1");
    EXPECT_EQ(display(239), "B4");
}

TEST_F(Parameters, NamesAndLabels) {
    struct Case {
        int32_t index;
        const char* name;
        const char* label;
    };
    // Rows sit mostly at the edges of groups, where a wrong split would show: 47 is still volume,
    // 48 already pan. Names count channels from 1, so 100 = 96 + 4 reads "ch 5".
    const Case cases[] = {
        {0, "volume ch 1", "dB"},
        {47, "volume ch 48", "dB"},
        {48, "pan ch 1", ""},
        {95, "pan ch 48", ""},
        {100, "mute grp ch 5", ""},
        {144, "output ch 1", ""},
        {192, "root note fwd ch 1", ""},
        {239, "root note fwd ch 48", ""},
        {240, "root note rvs ch 1", ""},
        {287, "root note rvs ch 48", ""},
        {288, "internal", ""},
        {383, "internal", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plugin->queryText(effGetParamName, c.index), c.name) << c.index;
        EXPECT_EQ(plugin->queryText(effGetParamLabel, c.index), c.label) << c.index;
    }
}

// Whole-number groups truncate toward zero and keep their values in range.
TEST_F(Parameters, WholeNumberValuesAreTruncatedAndKeptInRange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        int32_t index;
        float sent;
        float stored;
        const char* shown; // null: not checked
    };
    // Infinity as an id ends at 2147483520, the largest float below 2^31; 2147483647 itself would
    // round up to 2^31 as a float, one more than int32_t holds. Ids may go down to -1, so -3 stops
    // there, while -0.5 truncates to 0.
    const Case cases[] = {
        {100, 2.0f, 2.0f, "m2"}, // mute group of channel 5
        {100, 2.9f, 2.0f, "m2"},      {100, -0.5f, 0.0f, "none"},
        {100, 4.0f, 3.0f, "m3"}, // out of range: the highest group
        {100, -7.0f, 0.0f, "none"},   {150, 2.7f, 2.0f, "sub 3/4"}, // output pair of channel 7
        {150, 0.0f, 0.0f, "master"},  {150, 1.0f, 1.0f, "sub 1/2"},
        {150, 3.0f, 3.0f, "sub 5/6"}, {150, 9.0f, 3.0f, "sub 5/6"},
        {150, -inf, 0.0f, "master"},  {192, 60.0f, 60.0f, "C3"},
        {192, 0.0f, 0.0f, "C-2"},     {192, 127.0f, 127.0f, "G8"},
        {192, 61.5f, 61.0f, "C#3"},   {192, 300.0f, 127.0f, "G8"},
        {240, -12.0f, 0.0f, "C-2"},   {290, 7.0f, 7.0f, "non"}, // sample id of channel 3
        {290, -1.0f, -1.0f, "non"},   {290, -0.5f, 0.0f, "non"},
        {290, -3.0f, -1.0f, "non"},   {290, inf, 2147483520.0f, "non"},
        {340, 12.25f, 12.0f, "non"}, // label id
    };
    for (const Case& c : cases) {
        plugin->setParameter(c.index, c.sent);
        EXPECT_EQ(plugin->getParameter(c.index), c.stored) << c.index << " <- " << c.sent;
        if (c.shown != nullptr) {
            EXPECT_EQ(display(c.index), c.shown) << c.index << " <- " << c.sent;
        }
    }
    // Not a number: nothing to store, the value stays.
    plugin->setParameter(100, 1.0f);
    // The 1 stored just before tells an unchanged value from a reset to 0, which is also valid
    // here.
    plugin->setParameter(100, nan);
    EXPECT_EQ(plugin->getParameter(100), 1.0f);
}

TEST_F(Parameters, NormalisedValuesForWholeNumberGroupsStoreZeroBelowOne) {
    for (float v : {0.0f, 0.25f, 0.5f, 0.999f}) {
        plugin->setParameter(96, v);
        EXPECT_EQ(plugin->getParameter(96), 0.0f) << v;
        plugin->setParameter(200, v);
        EXPECT_EQ(plugin->getParameter(200), 0.0f) << v;
    }
    plugin->setParameter(96, 1.0f);
    EXPECT_EQ(plugin->getParameter(96), 1.0f);
}

TEST_F(Parameters, VolumeAndPanKeepTheirValuesAndShowDecibels) {
    struct Case {
        int32_t index;
        float value;
        const char* shown;
    };
    // The text is 20 * log10(value) cut to eight characters: 0.3 gives -10.45757, shown as
    // -10.4575. Pan shows the decibels of its raw value in the same way. A volume of zero or below
    // has no logarithm and shows -oo, yet -2 is still stored as sent.
    const Case cases[] = {
        {0, 1.0f, "0.000000"},  {0, 0.5f, "-6.02059"},   {0, 0.0f, "  -oo   "},
        {0, -2.0f, "  -oo   "}, {0, 2.0f, "6.020599"}, // volume is not clamped
        {0, 0.3f, "-10.4575"},                         // cut, not rounded to -10.4576
        {50, 0.5f, "-6.02059"}, {50, 0.25f, "-12.0411"}, {50, 0.0f, "  -oo   "},
        {50, 1.0f, "0.000000"}, {50, 0.75f, "-2.49877"},
    };
    for (const Case& c : cases) {
        plugin->setParameter(c.index, c.value);
        EXPECT_EQ(plugin->getParameter(c.index), c.value);
        EXPECT_EQ(display(c.index), c.shown) << c.index << " <- " << c.value;
    }
}

TEST_F(Parameters, ValuesGoIntoTheCurrentProgramOnly) {
    plugin->setParameter(5, 0.3f);
    plugin->setParameter(101, 3.0f);
    // Program 1 has not been written, so finding init values there proves that both writes stayed
    // in program 0.
    plugin->dispatch(effSetProgram, 0, 1);
    EXPECT_EQ(plugin->getParameter(5), 1.0f);
    EXPECT_EQ(plugin->getParameter(101), 0.0f);
    EXPECT_EQ(display(101), "none"); // the slot follows the applied program
    plugin->dispatch(effSetProgram, 0, 0);
    EXPECT_EQ(plugin->getParameter(5), 0.3f);
    EXPECT_EQ(plugin->getParameter(101), 3.0f);
    EXPECT_EQ(display(101), "m3");
}

TEST_F(Parameters, ParameterCallsDoNotReachTheHost) {
    // Clears what was recorded earlier, so that a call found below must come from these two
    // writes.
    plugin->clearCalls();
    plugin->setParameter(3, 0.5f);
    plugin->setParameter(290, 4.0f);
    EXPECT_TRUE(plugin->calls().empty());
}

} // namespace
