/*
 * Drives the plug-in through host calls and checks how it stores, shows and describes its 384
 * parameters. They form eight groups of 48 channels, so an index is group * 48 + channel, both
 * counted from 0: 100 is group 2, the fifth channel. Written values are read back as numbers and,
 * in many cases, as display text, which shows where a group truncates, limits or keeps what it was
 * sent. The property record is checked by member and again by raw byte offset.
 */
#include "tests/support/tamborix_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace {

class Parameters : public tbx::testing::TamborixTest {
  protected:
    std::string display(int32_t index) { return plugin->queryText(effGetParamDisplay, index); }
};

// The forward root notes start a semitone apart, from 36 on the first channel to 83 on the last,
// shown as C1 and B4. Sample and label ids start at -1, the value of an empty channel.
TEST_F(Parameters, InitValuesOfEveryChannel) {
    for (int32_t c = 0; c < 48; ++c) {
        EXPECT_EQ(plugin->getParameter(c), 1.0f);
        EXPECT_EQ(plugin->getParameter(48 + c), 0.5f);
        EXPECT_EQ(plugin->getParameter(96 + c), 0.0f);
        EXPECT_EQ(plugin->getParameter(144 + c), 0.0f);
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
    // Pairs such as 47 and 48 or 239 and 240 lie on both sides of a group's edge, where an index
    // off by one would change the name. 288 and 383 are the ends of the two id groups, which share
    // one name.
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
    // Truncation makes -0.5 a 0 even for a sample id, whose lowest value is -1; rounding down
    // would give -1. Infinity lands on the end of the range, which for ids is 2147483520, the
    // largest float below 2^31. Writes thus accept ids above the 16777216 that the properties
    // announce.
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
    // The 1 stored just before differs from the group's initial 0, so a NaN turned into 0 would
    // show.
    plugin->setParameter(100, nan);
    EXPECT_EQ(plugin->getParameter(100), 1.0f);
}

// A host that sends only 0 to 1 reaches just the two lowest whole numbers here. Index 200, the
// forward root note of channel 9, starts at 44, so reading 0 proves that the write took place.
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
    // Both groups show 20 * log10(value) cut to eight characters: 0.5 gives -6.0205999 and is
    // shown as -6.02059. Zero and below have no logarithm and get the infinity text, yet the
    // stored number stays as sent, -2 included.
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
    // Program 1 has not been written to, so its initial 1 and 0 must appear, and going back to
    // program 0 must bring back 0.3 and 3.
    plugin->dispatch(effSetProgram, 0, 1);
    EXPECT_EQ(plugin->getParameter(5), 1.0f);
    EXPECT_EQ(plugin->getParameter(101), 0.0f);
    EXPECT_EQ(display(101), "none"); // the slot follows the applied program
    plugin->dispatch(effSetProgram, 0, 0);
    EXPECT_EQ(plugin->getParameter(5), 0.3f);
    EXPECT_EQ(plugin->getParameter(101), 3.0f);
    EXPECT_EQ(display(101), "m3");
}

// What a host reads with effGetParameterProperties, group by group: the parameter's name as
// its label, a short name, the whole numbers a group takes with a step of 1, and its channel
// as its category. Volume and pan announce no range.
TEST_F(Parameters, PropertiesOfEveryParameter) {
    constexpr int32_t kCategory = kVstParameterSupportsDisplayCategory;
    constexpr int32_t kWhole =
        kVstParameterUsesIntegerMinMax | kVstParameterUsesIntStep | kCategory;
    struct Case {
        int32_t group;
        const char* shortName;
        int32_t flags;
        int32_t low;
        int32_t high;
    };
    // 16777216 is 2^24, up to which a float holds every whole number exactly, so an id within the
    // announced range survives being passed as a float.
    const Case cases[] = {
        {0, "vol", kCategory, 0, 0},      {1, "pan", kCategory, 0, 0},
        {2, "mute", kWhole, 0, 3},        {3, "out", kWhole, 0, 3},
        {4, "fwd", kWhole, 0, 127},       {5, "rvs", kWhole, 0, 127},
        {6, "smp", kWhole, -1, 16777216}, {7, "lbl", kWhole, -1, 16777216},
    };
    for (const Case& k : cases) {
        const int32_t step = k.flags == kWhole ? 1 : 0;
        for (int32_t c = 0; c < 48; ++c) {
            const int32_t index = k.group * 48 + c;
            VstParameterProperties p;
            std::memset(&p, 0x5A, sizeof p); // what the host's record held is not left
            ASSERT_EQ(plugin->dispatch(effGetParameterProperties, index, 0, &p), 1) << index;
            EXPECT_EQ(p.label, plugin->queryText(effGetParamName, index)) << index;
            // The parentheses make a std::string first; adding two char pointers would not
            // compile. The longest text, "mute 48", has seven characters and leaves room for the
            // closing zero in the eight-byte field.
            EXPECT_EQ(p.shortLabel, k.shortName + (" " + std::to_string(c + 1))) << index;
            EXPECT_EQ(p.flags, k.flags) << index;
            EXPECT_EQ(p.minInteger, k.low) << index;
            EXPECT_EQ(p.maxInteger, k.high) << index;
            EXPECT_EQ(p.stepInteger, step) << index;
            EXPECT_EQ(p.largeStepInteger, step) << index;
            EXPECT_EQ(p.category, c + 1) << index;
            EXPECT_EQ(p.numParametersInCategory, 8) << index;
            EXPECT_EQ(p.categoryLabel, "Channel " + std::to_string(c + 1)) << index;
            EXPECT_EQ(p.stepFloat, 0.0f) << index;
            EXPECT_EQ(p.smallStepFloat, 0.0f) << index;
            EXPECT_EQ(p.largeStepFloat, 0.0f) << index;
            EXPECT_EQ(p.displayIndex, 0) << index;
            EXPECT_EQ(p.reserved, 0) << index;
        }
    }
    // No such parameter, or no record: nothing written, nothing announced.
    for (int32_t bad : {-1, 384, 100000}) {
        // 384 is the first index past 8 * 48. The marker text and the zero flags would reveal a
        // record filled in before the index was checked.
        VstParameterProperties p{};
        std::strcpy(p.label, "untouched");
        EXPECT_EQ(plugin->dispatch(effGetParameterProperties, bad, 0, &p), 0) << bad;
        EXPECT_STREQ(p.label, "untouched");
        EXPECT_EQ(p.flags, 0);
    }
    EXPECT_EQ(plugin->dispatch(effGetParameterProperties, 0, 0, nullptr), 0);
}

// The record as bytes at the offsets hosts read, whatever our own declaration says; nothing is
// written into its reserved tail or past it.
TEST_F(Parameters, PropertiesRecordLayout) {
    // The record takes 152 bytes, and the 16 behind it catch a write past its end. Because the
    // fill is not zero, the zeros expected below must have been written by the plug-in.
    unsigned char raw[152 + 16];
    std::memset(raw, 0xEE, sizeof raw);
    ASSERT_EQ(plugin->dispatch(effGetParameterProperties, 193, 0, raw), 1); // root fwd, ch 2
    const auto int32At = [&](std::size_t offset) {
        int32_t v;
        std::memcpy(&v, raw + offset, sizeof v);
        return v;
    };
    const auto int16At = [&](std::size_t offset) {
        int16_t v;
        std::memcpy(&v, raw + offset, sizeof v);
        return v;
    };
    // strnlen stops at the field's size, so a text without a closing zero cannot run on into the
    // next field.
    const auto textAt = [&](std::size_t offset, std::size_t size) {
        return std::string(reinterpret_cast<const char*>(raw + offset),
                           strnlen(reinterpret_cast<const char*>(raw + offset), size));
    };
    for (std::size_t offset : {0u, 4u, 8u})
        EXPECT_EQ(int32At(offset), 0) << offset; // the float steps, zero
    EXPECT_EQ(textAt(12, 64), "root note fwd ch 2");
    EXPECT_EQ(int32At(76), 2 | 8 | 32); // integer min and max, integer step, category
    EXPECT_EQ(int32At(80), 0);
    EXPECT_EQ(int32At(84), 127);
    EXPECT_EQ(int32At(88), 1);
    EXPECT_EQ(int32At(92), 1);
    EXPECT_EQ(textAt(96, 8), "fwd 2");
    // Four 16-bit fields: the display index, the channel counted from 1, the number of parameters
    // in that channel, and a reserved one.
    EXPECT_EQ(int16At(104), 0);
    EXPECT_EQ(int16At(106), 2);
    EXPECT_EQ(int16At(108), 8);
    EXPECT_EQ(int16At(110), 0);
    EXPECT_EQ(textAt(112, 24), "Channel 2");
    // The category text ends at 112 + 24 = 136. Bytes 136 to 151 are the reserved tail, and 152 to
    // 167 lie beyond the record.
    for (std::size_t offset = 136; offset < sizeof raw; ++offset)
        EXPECT_EQ(raw[offset], 0xEE) << offset;
}

TEST_F(Parameters, ParameterCallsDoNotReachTheHost) {
    // Drops the calls recorded so far, so that only the two writes below, a volume and a sample
    // id, could fill the list.
    plugin->clearCalls();
    plugin->setParameter(3, 0.5f);
    plugin->setParameter(290, 4.0f);
    EXPECT_TRUE(plugin->calls().empty());
}

} // namespace
