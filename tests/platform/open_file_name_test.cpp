// The texts the Windows open-file dialog is given and answers, built and read without it.
#include "platform/dialogs/open_file_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using tbx::platform::FileFilter;
using tbx::platform::openFileNameAnswer;
using tbx::platform::openFileNameFilter;
using namespace std::string_literals;

// A filter that can't be written voids the whole list instead of being skipped: "Samples" without
// patterns also costs the sound "All files" after it, and the result is nullopt.
TEST(OpenFileNameFilter, EveryFilterInOrderOrNoneAtAll) {
    struct Case {
        const char* what;
        std::vector<FileFilter> filters;
        std::optional<std::string> expected;
    };
    // Zero bytes are the separators: one ends each name, one ends each pattern list joined by
    // semicolons, and a last one ends the whole text. That's why a zero inside a name or pattern
    // can't be carried. The s suffix keeps the literals from being cut at their first zero.
    const Case cases[] = {
        {"one", {{"WAV Samples", {"*.wav"}}}, "WAV Samples\0*.wav\0\0"s},
        // Far more than the 32 bytes the dialog once got.
        {"the editor's three",
         {{"Samples", {"*.wav", "*.WAV", "*.flac", "*.FLAC"}},
          {"Drum kits", {"drumkit.xml", "*.h2drumkit", "*.fxb", "*.txt"}},
          {"All files", {"*"}}},
         "Samples\0*.wav;*.WAV;*.flac;*.FLAC\0Drum kits\0drumkit.xml;*.h2drumkit;*.fxb;*.txt\0"
         "All files\0*\0\0"s},
        {"none", {}, std::nullopt},
        {"a zero byte in a name", {{"WAV"s + '\0' + "x", {"*.wav"}}}, std::nullopt},
        {"a zero byte in a pattern",
         {{"All files", {"*"}}, {"WAV Samples", {"*.wav\0"s}}},
         std::nullopt},
        {"a filter without a name", {{"", {"*.wav"}}}, std::nullopt},
        {"a filter without patterns", {{"Samples", {}}, {"All files", {"*"}}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(openFileNameFilter(c.filters), c.expected);
    }
}

TEST(OpenFileNameAnswer, OnePathOrAFolderWithItsNamesAreFullPaths) {
    struct Case {
        const char* what;
        std::string buffer;
        std::vector<std::string> expected;
    };
    // Only a double zero ends the list, and what follows it is ignored. Without it nothing is
    // returned, not even the complete kick.wav before the cut-off "snare.w". The folder and a name
    // are joined by one backslash, so "C:\", which already ends in one, gives "C:\kick.wav".
    const Case cases[] = {
        {"one file", "C:\\kit\\kick.wav\0\0\0\0"s, {"C:\\kit\\kick.wav"}},
        {"several, in the order given",
         "C:\\kit\0kick.wav\0snare.wav\0hat.wav\0\0"s,
         {"C:\\kit\\kick.wav", "C:\\kit\\snare.wav", "C:\\kit\\hat.wav"}},
        {"several in a drive's root",
         "C:\\\0kick.wav\0snare.wav\0\0"s,
         {"C:\\kick.wav", "C:\\snare.wav"}},
        {"several on a share",
         "\\\\host\\kits\0kick.wav\0snare.wav\0\0"s,
         {"\\\\host\\kits\\kick.wav", "\\\\host\\kits\\snare.wav"}},
        {"nothing", "\0\0"s, {}},
        {"an empty buffer", "", {}},
        {"cut off by the buffer's end", "C:\\kit\0kick.wav\0snare.w"s, {}},
        {"without the list's end", "C:\\kit\\kick.wav\0"s, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(openFileNameAnswer(c.buffer), c.expected);
    }
}

} // namespace
