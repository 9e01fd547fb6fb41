// The loader behind sample ids set by parameter calls: it loads the id's file into the
// channel on its own thread, tries each id once, empties a channel set to -1, leaves
// alone what a program switch has answered, and ends cleanly in the middle of its work.
#include "programs/sample_loader.h"
#include "samples/sample_registry.h"
#include "samples/sample_slot.h"
#include "tests/support/message_log.h"
#include "tests/support/wav_bytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace tbx::testing;

class Loader : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(tbx::ensureRegistryKey()); }

    // A mono 16-bit file of the given values in the scratch folder, stored; its id.
    int32_t storedFile(const std::string& name, const std::vector<int16_t>& values) {
        const std::string path = folder.write(name, wav16(1, values));
        EXPECT_FALSE(path.empty());
        return tbx::storeSamplePath(path);
    }

    std::vector<int16_t> valuesOf(int32_t channel) const {
        const tbx::SampleSlot& slot = slots[channel];
        if (!slot.loaded.load()) return {};
        return {slot.sampleData, slot.sampleData + slot.sampleCount};
    }

    // Built before the loader, whose thread shows its messages here.
    MessageLog log;
    ScratchFolder folder;
    tbx::SampleSlot slots[tbx::kNumChannels];
    std::unique_ptr<tbx::SampleLoader> loader = std::make_unique<tbx::SampleLoader>(slots);
};

TEST_F(Loader, AWantedIdIsLoadedOnceAndMinusOneEmptiesTheChannel) {
    const std::vector<int16_t> kick = {100, 200, 300};
    const std::vector<int16_t> snare = {-5, -6, -7, -8};
    const int32_t kickId = storedFile("kick.wav", kick);
    const int32_t snareId = storedFile("snare.wav", snare);

    loader->want(3, kickId);
    loader->want(7, snareId);
    loader->settle();
    EXPECT_EQ(valuesOf(3), kick);
    EXPECT_EQ(valuesOf(7), snare);
    EXPECT_FALSE(slots[4].loaded.load()); // other channels untouched

    // The same id again, even with its file gone, reads nothing.
    std::filesystem::remove(folder.path() + "/kick.wav");
    loader->want(3, kickId);
    loader->settle();
    EXPECT_EQ(valuesOf(3), kick);

    // Another id replaces the sample; -1 empties the channel.
    loader->want(3, snareId);
    loader->settle();
    EXPECT_EQ(valuesOf(3), snare);
    loader->want(7, -1);
    loader->settle();
    EXPECT_FALSE(slots[7].loaded.load());
    EXPECT_FALSE(slots[7].sampleDataOwned);
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(Loader, AFailingIdShowsItsMessagesOnceAndLeavesTheChannelSilent) {
    const std::string missing = folder.path() + "/later.wav";
    const int32_t missingId = tbx::storeSamplePath(missing);
    struct Case {
        const char* what;
        int32_t id;
        Message box; // the pass's one box
    };
    const Case cases[] = {
        {"an id the registry does not know",
         999999,
         {"FATAL ERROR", "Channel 6:\nCould not load sample\nCould not open file:"}},
        {"a file that is gone",
         missingId,
         {"ERROR", "Channel 6:\nCould not open file:\n" + missing}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t sounding = storedFile("sounding.wav", {1, 2, 3});
        loader->want(5, sounding);
        loader->settle();
        ASSERT_TRUE(slots[5].loaded.load());
        log.messages.clear();

        loader->want(5, c.id);
        loader->settle();
        EXPECT_FALSE(slots[5].loaded.load()); // the old sample is gone too
        ASSERT_EQ(log.messages.size(), 1u);
        EXPECT_EQ(log.messages[0].caption, c.box.caption);
        EXPECT_EQ(log.messages[0].text, c.box.text);

        // Not tried again until the id changes.
        log.messages.clear();
        loader->want(5, c.id);
        loader->settle();
        EXPECT_TRUE(log.messages.empty());
    }
}

// Every channel a pass could not load, in one box after the pass: each with its channel
// number and its messages in order, one file on several channels told once.
TEST_F(Loader, OnePassTellsEveryFailureInOneBox) {
    const std::string gone = folder.path() + "/gone.wav";
    const int32_t goneId = tbx::storeSamplePath(gone);
    // A WAVE file without its format chunk.
    const std::string corrupt =
        folder.write("corrupt.wav", riff("WAVE", {chunk("data", values16({1, 2}))}));
    ASSERT_FALSE(corrupt.empty());
    const int32_t corruptId = tbx::storeSamplePath(corrupt);
    const int32_t kickId = storedFile("kick.wav", {7, 8});
    {
        // Held, so that the loader's pass begins only once every want is made.
        const std::lock_guard lock(loader->channelLock());
        loader->want(0, kickId);
        loader->want(11, corruptId);
        loader->want(2, goneId);
        loader->want(47, 999999);
        loader->want(9, goneId);
    }
    loader->settle();
    EXPECT_EQ(valuesOf(0), (std::vector<int16_t>{7, 8}));
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0].caption, "FATAL ERROR");
    EXPECT_EQ(log.messages[0].text, "Channels 3, 10:\nCould not open file:\n" + gone +
                                        "\n\nChannel 12:\nFile seems corrupt:\n" + corrupt +
                                        "\n\nChannel 48:\nCould not load sample\n"
                                        "Could not open file:");
}

TEST_F(Loader, WantsAnsweredByAProgramSwitchLoadNothing) {
    const int32_t kickId = storedFile("kick.wav", {9, 9});
    const int32_t snareId = storedFile("snare.wav", {4, 4, 4});
    {
        // As a switch does: under the channel lock, the wants seen, then what it loaded.
        const std::lock_guard lock(loader->channelLock());
        loader->want(2, kickId);
        const uint32_t seen = loader->wantsSoFar(2);
        ASSERT_TRUE(slots[2].loadWav((folder.path() + "/snare.wav").c_str()));
        loader->markHeld(2, snareId, seen);
        // A want after the switch read the program is the loader's again.
        loader->want(9, kickId);
    }
    loader->settle();
    EXPECT_EQ(valuesOf(2), (std::vector<int16_t>{4, 4, 4}));
    EXPECT_EQ(valuesOf(9), (std::vector<int16_t>{9, 9}));

    // The id the switch loaded, set again (a host or the editor echoing it), loads nothing.
    std::filesystem::remove(folder.path() + "/snare.wav");
    loader->want(2, snareId);
    loader->settle();
    EXPECT_EQ(valuesOf(2), (std::vector<int16_t>{4, 4, 4}));
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(Loader, EndingInTheMiddleOfItsWorkLeavesNothingBehind) {
    // Large enough that the loader is still reading when it is told to end.
    const int32_t big = storedFile("big.wav", std::vector<int16_t>(4 << 20, 1234));
    for (int round = 0; round < 3; ++round) {
        for (int32_t c = 0; c < tbx::kNumChannels; ++c)
            loader->want(c, big);
        loader.reset(); // joins its thread; the slots then free what it loaded
        loader = std::make_unique<tbx::SampleLoader>(slots);
    }
    EXPECT_TRUE(log.messages.empty());
}

} // namespace
