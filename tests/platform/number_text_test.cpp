// The plain number texts hosts and the editor show.
#include "platform/text/number_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(NumberText, DecibelTextIsEightCharacters) {
    struct Case {
        float value;
        const char* text;
    };
    // Digits are cut, never rounded (0.3 is -10.457574...); the decibels become a float
    // before the cut, so 0.001's -59.9999996 reads as -60.
    const Case cases[] = {
        {0.0f, "  -oo   "},  {-1.0f, "  -oo   "},  {1.0f, "0.000000"},   {0.5f, "-6.02059"},
        {0.25f, "-12.0411"}, {2.0f, "6.020599"},   {10.0f, "20.00000"},  {0.3f, "-10.4575"},
        {0.75f, "-2.49877"}, {0.125f, "-18.0618"}, {0.001f, "-60.0000"}, {1e-30f, "-600.000"},
        {1e30f, "600.0000"},
    };
    for (const Case& c : cases) {
        char text[16] = "garbage";
        tbx::decibelText(c.value, text);
        EXPECT_STREQ(text, c.text) << c.value;
        EXPECT_LE(std::string(text).size(), 8u);
    }
}

} // namespace
