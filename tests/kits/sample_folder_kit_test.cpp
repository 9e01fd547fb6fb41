// The order a folder's samples take, as people read names, and which names are sounds.
#include "kits/sample_folder_kit.h"
#include "kits/sound_file_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using tbx::kits::isSoundFileName;
using tbx::kits::namesInOrder;

namespace {

TEST(SampleFolderOrder, NamesAsPeopleReadThem) {
    const struct {
        std::vector<std::string> given;
        std::vector<std::string> ordered;
    } cases[] = {
        {{"tom 10.wav", "tom 2.wav", "tom 1.wav"}, {"tom 1.wav", "tom 2.wav", "tom 10.wav"}},
        {{"Snare.wav", "kick.wav", "HAT.wav"}, {"HAT.wav", "kick.wav", "Snare.wav"}},
        {{"a10b2", "a10b10", "a9b99"}, {"a9b99", "a10b2", "a10b10"}},
        // Leading zeros count for nothing but a last word between names equal in number.
        {{"02 snare", "1 kick", "002 clap"}, {"1 kick", "002 clap", "02 snare"}},
        {{"kick", "Kick", "kick2", "kick 2"}, {"Kick", "kick", "kick 2", "kick2"}},
        {{"18446744073709551617", "18446744073709551616"},
         {"18446744073709551616", "18446744073709551617"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> names = c.given;
        std::sort(names.begin(), names.end(), namesInOrder);
        EXPECT_EQ(names, c.ordered);
        // A strict order: no name goes before itself.
        for (const std::string& name : names)
            EXPECT_FALSE(namesInOrder(name, name)) << name;
    }
}

TEST(SoundFileNames, EveryExtensionLibsndfileReadsInEitherCase) {
    for (const char* name : {"kick.wav", "KICK.WAV", "hat.aif", "hat.aiff", "hat.AIFC",
                             "snare.flac", "loop.ogg", "loop.oga", "x.w64", "x.caf", "x.rf64"})
        EXPECT_TRUE(isSoundFileName(name)) << name;
    for (const char* name :
         {"readme.txt", "kit.xml", "wav", ".wav", "kick.wav.bak", "noise.raw", "kit.h2drumkit", ""})
        EXPECT_FALSE(isSoundFileName(name)) << name;
}

} // namespace
