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
#endif
    };
    for (const Case& c : cases)
        EXPECT_EQ(tbx::labelFromPath(c.path), c.label) << c.path;
}

} // namespace
