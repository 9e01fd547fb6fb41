// The folder of converted files: one name for one source at one rate, a file used again
// rather than converted again, and nothing left behind by a failure.
#include "kits/conversion_cache.h"
#include "tests/support/sound_files.h"
#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace tbx::kits;

// Gives each test a new temporary folder with a tenth of a second of mono FLAC, 4410 frames at
// 44100. The cache folder is named but not created here; that is left to the conversion.
struct ConversionCache : ::testing::Test {
    void SetUp() override {
        folder = tbx::testing::makeTemporaryFolder("tbx-conversion-cache-test-");
        ASSERT_FALSE(folder.empty());
        cache = folder + "/converted";
        source = folder + "/Kick Drum.flac";
        ASSERT_TRUE(tbx::testing::writeSound(source, SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 1, 44100,
                                             tbx::testing::sines(1, 44100, 4410, 200.0, 0.5)));
    }
    void TearDown() override { fs::remove_all(folder); }
    std::vector<fs::path> cached() const {
        std::vector<fs::path> files;
        // With an error code, a cache folder that does not exist yet gives an empty list instead
        // of an exception.
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(cache, error))
            files.push_back(entry.path());
        return files;
    }
    std::string folder;
    std::string cache;
    std::string source;
};

TEST_F(ConversionCache, OneSourceAtOneRateHasOneNameAndAnythingElseAnother) {
    const std::string name = convertedName(source, "", 48000);
    EXPECT_EQ(name.rfind("Kick Drum-", 0), 0u) << name;
    // The rate and the extension end the name: "-48000.wav" is 10 characters long.
    EXPECT_EQ(name.substr(name.size() - 10), "-48000.wav");
    EXPECT_EQ(convertedName(source, "", 48000), name);
    // A different spelling of the same path must give the same name, or one source would be
    // converted twice.
    EXPECT_EQ(convertedName(folder + "/./Kick Drum.flac", "", 48000), name);
    EXPECT_NE(convertedName(source, "", 44100), name);
    // The second argument is part of the identity too: the same file with another text there gets
    // another name.
    EXPECT_NE(convertedName(source, "an archive\nKick Drum.flac", 48000), name);
    // A source that changed is another source.
    fs::last_write_time(source, fs::last_write_time(source) - std::chrono::hours(1));
    EXPECT_NE(convertedName(source, "", 48000), name);
    EXPECT_EQ(convertedName(folder + "/missing.flac", "", 48000), "");
}

TEST_F(ConversionCache, AFileConvertedIsUsedAgainAndAFailureLeavesNothing) {
    const CachedConversion first = convertIntoCache(source, "", 48000, cache);
    ASSERT_FALSE(first.path.empty()) << first.conversion.detail;
    EXPECT_FALSE(first.reused);
    EXPECT_EQ(first.conversion.rate, 48000);
    EXPECT_EQ(cached(), std::vector<fs::path>{first.path});
    const auto made = fs::last_write_time(first.path);

    const CachedConversion again = convertIntoCache(source, "", 48000, cache);
    EXPECT_EQ(again.path, first.path);
    EXPECT_TRUE(again.reused);
    // The write time shows that the file was left alone, which the reused flag by itself would not
    // prove.
    EXPECT_EQ(fs::last_write_time(first.path), made);

    const std::string notSound = folder + "/notes.wav";
    // The unnamed stream is closed at the end of the statement, so the text is on disk before the
    // conversion reads it.
    std::ofstream(notSound) << "no sound here";
    const CachedConversion failed = convertIntoCache(notSound, "", 48000, cache);
    EXPECT_TRUE(failed.path.empty());
    EXPECT_EQ(failed.conversion.failure, ConversionFailure::notSound);
    // The earlier conversion is still there, and the failed one left no partial file beside it.
    EXPECT_EQ(cached(), std::vector<fs::path>{first.path});
}

// A sound turned down to fit is made up for at the mix, also when its file is used again.
TEST_F(ConversionCache, TheAttenuationOfAConversionIsKeptWithIt) {
    const std::string loud = folder + "/loud.wav";
    // Float samples can go beyond full scale. A peak of 2.0 has to come down by 20 * log10(2),
    // about 6 dB, which is why more than 5 is expected below.
    ASSERT_TRUE(tbx::testing::writeSound(loud, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 48000,
                                         tbx::testing::sines(1, 48000, 4800, 300.0, 2.0)));
    const CachedConversion first = convertIntoCache(loud, "", 48000, cache);
    ASSERT_FALSE(first.path.empty());
    EXPECT_GT(first.conversion.attenuationDb, 5.0);
    const CachedConversion again = convertIntoCache(loud, "", 48000, cache);
    EXPECT_TRUE(again.reused);
    // Nothing is converted the second time, so the attenuation has to come from what was stored
    // with the file.
    EXPECT_NEAR(again.conversion.attenuationDb, first.conversion.attenuationDb, 1e-3);
}

} // namespace
