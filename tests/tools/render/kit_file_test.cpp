/*
 * Pins down how parseKit turns a kit's text into channels, and how it refuses text it cannot use.
 * The tests pass both the text and the kit file's name as strings and create no files; the name
 * gives the folder for relative samples and the start of error messages. Accepted text is checked
 * through the fields of the returned Kit, refused text through the message of the InputError
 * thrown. labelFromFileName is tested by itself and through parseKit, which gives the same kind of
 * label when a line sets none.
 */
#include "tools/files/input_error.h"
#include "tools/render/kit_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using tbx::files::InputError;
using tbx::render::Kit;
using tbx::render::labelFromFileName;
using tbx::render::parseKit;

namespace {

// Relative sample names are joined to this file's folder: kick.wav becomes /kits/funk/kick.wav,
// while /abs/crash.wav stays as it is.
const std::string kKitFile = "/kits/funk/kit.txt";

TEST(KitFile, LinesGiveChannelsWithTheirSettingsAndInitDefaults) {
    // The lines mix leading blanks, a tab between fields, a quoted name with a blank in it, a
    // comment after the settings and a CRLF ending.
    const Kit kit =
        parseKit("# a comment line\n"
                 "\n"
                 "1 kick.wav\n"
                 "  12\t\"sub dir/open hat.wav\" volume=0.5 pan=0.25 mute=1 out=3 fwd=46 "
                 "rvs=100 label=\"hat o\"   # the open hat\n"
                 "48 /abs/crash.wav label=crash\r\n",
                 kKitFile);
    ASSERT_EQ(kit.channels.size(), 3u);

    const auto& kick = kit.channels[0];
    EXPECT_EQ(kick.line, 3);
    EXPECT_EQ(kick.channel, 0);
    EXPECT_EQ(kick.path, std::filesystem::path("/kits/funk/kick.wav"));
    EXPECT_EQ(kick.volume, 1.0f);
    EXPECT_EQ(kick.pan, 0.5f);
    EXPECT_EQ(kick.muteGroup, 0);
    EXPECT_EQ(kick.output, 0);
    // Without fwd the forward root is 36 plus the stored channel: 0 gives 36, and 47 gives the 83
    // checked for the crash.
    EXPECT_EQ(kick.rootFwd, 36);
    EXPECT_EQ(kick.rootRvs, 0);
    EXPECT_EQ(kick.label, "kick");

    const auto& hat = kit.channels[1];
    EXPECT_EQ(hat.line, 4);
    EXPECT_EQ(hat.channel, 11);
    EXPECT_EQ(hat.pathAsWritten, "sub dir/open hat.wav");
    EXPECT_EQ(hat.path, std::filesystem::path("/kits/funk/sub dir/open hat.wav"));
    EXPECT_EQ(hat.volume, 0.5f);
    EXPECT_EQ(hat.pan, 0.25f);
    EXPECT_EQ(hat.muteGroup, 1);
    EXPECT_EQ(hat.output, 3);
    EXPECT_EQ(hat.rootFwd, 46);
    EXPECT_EQ(hat.rootRvs, 100);
    EXPECT_EQ(hat.label, "hat o");

    const auto& crash = kit.channels[2];
    EXPECT_EQ(crash.channel, 47);
    EXPECT_EQ(crash.rootFwd, 83);
    EXPECT_EQ(crash.path, std::filesystem::path("/abs/crash.wav"));
}

// Inside quotes a backslash lets a quote into the name, and # starts no comment.
TEST(KitFile, QuotesKeepBlanksAndEscapedQuotes) {
    const Kit kit = parseKit(R"(3 "a \"quoted\" name.wav" label="x # y")", kKitFile);
    ASSERT_EQ(kit.channels.size(), 1u);
    EXPECT_EQ(kit.channels[0].pathAsWritten, "a \"quoted\" name.wav");
    EXPECT_EQ(kit.channels[0].label, "x # y");
}

TEST(KitFile, LabelsComeFromTheFileNameUpToItsFirstDot) {
    EXPECT_EQ(labelFromFileName("snare.wav"), "snare");
    // Nine characters are one too many for a label, so seven are kept and a tilde makes the
    // eighth.
    EXPECT_EQ(labelFromFileName("bassdrum1.wav"), "bassdru~");
    EXPECT_EQ(labelFromFileName("12345678.wav"), "12345678");
    EXPECT_EQ(labelFromFileName("kick.old.wav"), "kick");
    // Characters, not bytes: eight of two bytes each stay whole; a longer name keeps seven.
    EXPECT_EQ(labelFromFileName("\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9.wav"),
              "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9");
    EXPECT_EQ(labelFromFileName("caf\u00e9-snare.wav"), "caf\u00e9-sn~");
    // The folders are dropped before the label is taken, so the dots of "../" do not count as the
    // name's first dot.
    EXPECT_EQ(parseKit("2 ../samples/Tom-Low.WAV", kKitFile).channels[0].label, "Tom-Low");
    // A hidden file's leading dots start no empty label.
    EXPECT_EQ(labelFromFileName(".kick.wav"), "kick");
    EXPECT_EQ(labelFromFileName("..snare"), "snare");
    EXPECT_EQ(parseKit("3 .hidden-snare.wav", kKitFile).channels[0].label, "hidden-~");
    // Nothing follows the dots here, so the name itself is the label instead of an empty one.
    EXPECT_EQ(labelFromFileName("..."), "...");
}

struct BadLine {
    const char* text;
    const char* message; // how the message begins after "kit.txt:LINE: "
};

TEST(KitFile, BadLinesAreRefusedNamingTheLine) {
    // Many cases sit just past a limit, such as 0 and 49 for a channel or 128 for a key. A gain of
    // 16 is 20 * log10(16), about 24 dB. NaN has its own case because it compares false with both
    // limits, so a plain check for too low or too high would let it through.
    const BadLine cases[] = {
        {"0 kick.wav", "\"0\" is not a channel number from 1 to 48"},
        {"49 kick.wav", "\"49\" is not a channel number from 1 to 48"},
        {"kick.wav 1", "\"kick.wav\" is not a channel number"},
        {"5", "channel 5 has no sample file"},
        {"5 \"\"", "the sample file name is empty"},
        {"5 \"kick.wav", "a quote is not closed"},
        {"5 kick.wav loud", "\"loud\" is not a key=value setting"},
        {"5 kick.wav volum=1", "unknown setting \"volum\""},
        {"5 kick.wav volume=-0.5", "volume=-0.5 is not a gain from 0 to 16 (+24 dB)"},
        {"5 kick.wav volume=16.5", "volume=16.5 is not a gain from 0 to 16 (+24 dB)"},
        {"5 kick.wav volume=nan", "volume=nan is not a gain"},
        {"5 kick.wav volume=inf", "volume=inf is not a gain"},
        {"5 kick.wav pan=1.5", "pan=1.5 is not a number from 0 to 1"},
        {"5 kick.wav pan=", "pan= is not a number"},
        {"5 kick.wav mute=4", "mute=4 is not a whole number from 0 to 3"},
        {"5 kick.wav out=1.5", "out=1.5 is not a whole number from 0 to 3"},
        {"5 kick.wav fwd=128", "fwd=128 is not a whole number from 0 to 127"},
        {"5 kick.wav rvs=-1", "rvs=-1 is not a whole number from 0 to 127"},
        {"5 kick.wav label=", "label= is empty"},
    };
    for (const BadLine& bad : cases) {
        const std::string text = std::string("1 ok.wav\n") + bad.text + "\n";
        try {
            parseKit(text, "kit.txt");
            // Reached only when parseKit returns without throwing; the failure is recorded and the
            // loop goes on to the next case.
            ADD_FAILURE() << bad.text << ": accepted";
        } catch (const tbx::files::InputError& error) {
            const std::string expected = std::string("kit.txt:2: ") + bad.message;
            // Searching backwards from position 0 can match only at the start, so a result of 0
            // means the message begins with the expected text, whatever follows it.
            EXPECT_EQ(std::string(error.what()).rfind(expected, 0), 0u) << error.what();
        }
    }
}

TEST(KitFile, AByteOrderMarkIsPassedOverAndOtherEncodingsAreNamed) {
    // The literal is split because a hex escape takes in every hex digit after it, and the 3 would
    // become part of \xBF.
    const Kit kit = parseKit("\xEF\xBB\xBF"
                             "3 kick.wav\n",
                             "kit.txt");
    ASSERT_EQ(kit.channels.size(), 1u);
    EXPECT_EQ(kit.channels[0].channel, 2);
    // The lengths are given because these texts hold NUL bytes, at which a string made from a bare
    // pointer would end. The UTF-16 messages name no line, but a lone NUL is reported with its
    // line.
    const std::pair<std::string, std::string> refused[] = {
        {std::string("\xFF\xFE"
                     "1\0 \0k\0",
                     8),
         "kit.txt: is UTF-16 text"},
        {std::string("\xFE\xFF\0"
                     "1\0 \0k",
                     8),
         "kit.txt: is UTF-16 text"},
        {std::string("1 a.wav\n2 b.wav\0\n", 17), "kit.txt:2: holds a NUL byte"},
    };
    for (const auto& [text, message] : refused) {
        try {
            parseKit(text, "kit.txt");
            ADD_FAILURE() << message << ": accepted";
        } catch (const tbx::files::InputError& error) {
            EXPECT_EQ(std::string(error.what()).rfind(message, 0), 0u) << error.what();
        }
    }
}

TEST(KitFile, AChannelNamedTwiceOrNoChannelAtAllIsRefused) {
    try {
        parseKit("7 a.wav\n# x\n7 b.wav\n", "kit.txt");
        ADD_FAILURE() << "accepted";
    } catch (const tbx::files::InputError& error) {
        EXPECT_STREQ(error.what(), "kit.txt:3: channel 7 is already set on line 1");
    }
    try {
        // No single line is at fault here, so the message names only the file.
        parseKit("# only comments\n\n", "kit.txt");
        ADD_FAILURE() << "accepted";
    } catch (const tbx::files::InputError& error) {
        EXPECT_STREQ(error.what(), "kit.txt: names no channel");
    }
}

} // namespace
