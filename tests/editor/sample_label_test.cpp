// The label a loaded file gives a channel: its own name, whatever its folders are called.
#include "editor/sample_label.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SampleLabel, IsTheFileNameBeforeItsFirstDotCutToEightCharacters) {
    struct Case {
        const char* path;
        const char* label;
    };
    const Case cases[] = {
        {"/kits/snare.wav", "snare"},
        {"/kits/bassdrum1.wav", "bassdru~"},
        {"/kits/12345678.wav", "12345678"},
        {"/kits/kick.old.wav", "kick"},
        {"/my.kits/v1.2/hat.wav", "hat"}, // dots in folders do not count
        {"/kits/.wav", ""},
        {"tom.wav", "tom"},
#ifdef _WIN32
        {"C:\\My.Kits\\Drums\\bassdrum1.wav", "bassdru~"},
        {"C:\\kits/clap.wav", "clap"},
        {"D:rim.wav", "rim"},
#else
        {"/kits/odd\\name.wav", "odd\\name"}, // a backslash is part of a Linux file name
        // UTF-8 names, counted and cut by characters.
        {"/kits/caf\xC3\xA9 no\xC3\xABl.wav", "caf\xC3\xA9 no~"},
        {"/kits/"
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC.wav",
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"},
        {"/kits/\xF0\x9F\xA5\x81\xF0\x9F\xA5\x81\xF0\x9F\xA5\x81\xF0\x9F\xA5\x81\xF0\x9F\xA5\x81"
         "\xF0\x9F\xA5\x81\xF0\x9F\xA5\x81\xF0\x9F\xA5\x81\xF0\x9F\xA5\x81.wav",
         "\xF0\x9F\xA5\x81\xF0\x9F\xA5\x81\xF0\x9F\xA5\x81\xF0\x9F\xA5\x81\xF0\x9F\xA5\x81"
         "\xF0\x9F\xA5\x81\xF0\x9F\xA5\x81~"},
        // A name that is no UTF-8: each bad byte counts as one character, and is kept.
        {"/kits/caf\xE9-kick2.wav", "caf\xE9-ki~"},
#endif
    };
    for (const Case& c : cases)
        EXPECT_EQ(tbx::labelFromPath(c.path), c.label) << c.path;
}

} // namespace
