// Many texts stored at once: each must get the id it would have got stored alone, one after
// another, and a batch that fails must fail whole, as one text does.
#include "samples/sample_dictionary.h"
#include "samples/sample_registry.h"
#include "tests/support/registry_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using tbx::DictionaryEntry;
using tbx::EntryKind;
using tbx::testing::Message;
using tbx::testing::Values;

using Messages = std::vector<Message>;
using Entries = std::vector<DictionaryEntry>;

// Runs the same entries through the single store and the batch store and demands the same ids and
// the same registry values from both. The fixture's two helpers each reset the registry to a given
// starting state, so the runs are independent of each other. The failure tests instead take a
// snapshot of the values beforehand and check that neither batch call changed them, comparing the
// messages shown by storeSampleTexts with the silence of addEntries.
constexpr EntryKind kPath = EntryKind::kSamplePath;
constexpr EntryKind kLabel = EntryKind::kSampleLabel;

class DictionaryBatchTest : public tbx::testing::RegistryTest {
  protected:
    // The ids and the values left when the texts are stored one by one over the values.
    std::pair<std::vector<int32_t>, std::optional<Values>> storedOneByOne(const Values& present,
                                                                          const Entries& entries) {
        // Starting from nothing but the given values keeps the ids of an earlier case or run from
        // shifting the new ones.
        emptyRegistry();
        putValues(present);
        std::vector<int32_t> ids;
        // Each text is stored before the next is looked at, so a later duplicate can find the
        // earlier one. The batch has to reproduce this.
        for (const DictionaryEntry& entry : entries)
            ids.push_back(tbx::addEntry(entry.kind, entry.text).id);
        return {ids, sortedValuesOf()};
    }
    std::pair<std::vector<int32_t>, std::optional<Values>> storedAsABatch(const Values& present,
                                                                          const Entries& entries) {
        emptyRegistry();
        putValues(present);
        // addEntries returns the reason for a failure along with the ids, so a failed batch shows
        // up here and not just as wrong ids later.
        const tbx::DictionaryIds stored = tbx::addEntries(entries);
        EXPECT_EQ(stored.failure, tbx::DictionaryFailure::kNone);
        return {stored.ids, sortedValuesOf()};
    }
};

TEST_F(DictionaryBatchTest, EachTextGetsTheIdItWouldGetStoredAlone) {
    const std::string longText(512, 'a'); // never read back whole, so never found equal
    // The zero is appended as a single character because a literal with a zero inside would be cut
    // there when converted to a string. The text keeps all 13 characters, and the store has to do
    // the cutting.
    const std::string withZero = std::string("/cut.wav") + '\0' + "rest";
    struct Case {
        const char* what;
        Values present;
        Entries entries;
        std::vector<int32_t> expected;
    };
    // A new text gets one more than the largest id of its own kind, and an equal text keeps its
    // smallest id. In the second case the paths hold 2, 4 and 9, so "/b.wav" keeps 9, "/new.wav"
    // gets 10, "/a.wav" gets 2, and the label keeps 7. Among the passed-over values, f5 and f6
    // still count, giving 7 next, but F8 does not, or the answer would start at 9.
    const Case cases[] = {
        {"new texts", {}, {{kPath, "/a.wav"}, {kPath, "/b.wav"}, {kLabel, "Kick"}}, {1, 2, 1}},
        {"texts already there, at their smallest id",
         {{"f4", "/a.wav"}, {"f2", "/a.wav"}, {"l7", "Kick"}, {"f9", "/b.wav"}},
         {{kPath, "/b.wav"}, {kPath, "/new.wav"}, {kPath, "/a.wav"}, {kLabel, "Kick"}},
         {9, 10, 2, 7}},
        {"duplicates inside the batch",
         {{"f3", "/x.wav"}},
         {{kPath, "/a.wav"},
          {kPath, "/b.wav"},
          {kPath, "/a.wav"},
          {kPath, "/x.wav"},
          {kPath, "/b.wav"}},
         {4, 5, 4, 3, 5}},
        {"a label and a path with the same text",
         {{"l2", "/a.wav"}},
         {{kPath, "/a.wav"}, {kLabel, "/a.wav"}, {kLabel, "Snare"}, {kPath, "Snare"}},
         {1, 2, 3, 2}},
        {"only a byte for byte equal text",
         {{"f1", "/Kick.wav"}},
         {{kPath, "/kick.wav"}, {kPath, "/Kick.wav "}, {kPath, "/Kick.wav"}},
         {2, 3, 1}},
        {"values of neither kind, and unreadable ones, are passed over but their ids taken",
         {{"F8", "/a.wav"}, {"f5", longText}, {"f6" + std::string(70, ' '), "/a.wav"}},
         {{kPath, "/a.wav"}, {kPath, longText}},
         {7, 8}},
        {"a text too long to read back is stored again each time",
         {},
         {{kPath, longText}, {kPath, longText}},
         {1, 2}},
        {"a text ends at its first zero", {}, {{kPath, withZero}, {kPath, "/cut.wav"}}, {1, 1}},
        {"a negative id of an equal text", {{"f-3", "/a.wav"}}, {{kPath, "/a.wav"}}, {-3}},
        {"the last id left",
         {{"f2147483646", "/a.wav"}},
         {{kPath, "/b.wav"}, {kPath, "/b.wav"}, {kLabel, "/b.wav"}},
         {2147483647, 2147483647, 1}},
        {"an equal text needs no id left",
         {{"f2147483647", "/a.wav"}},
         {{kPath, "/a.wav"}},
         {2147483647}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto alone = storedOneByOne(c.present, c.entries);
        // Both ways are held to the written ids, so a mistake they share cannot pass as agreement.
        EXPECT_EQ(alone.first, c.expected);
        const auto batch = storedAsABatch(c.present, c.entries);
        EXPECT_EQ(batch.first, c.expected);
        // Equal ids alone would not show that the batch wrote the same values under the same
        // names.
        EXPECT_EQ(batch.second, alone.second);
        EXPECT_EQ(messages.take(), Messages{});
    }
}

TEST_F(DictionaryBatchTest, NoTextsTouchNoStore) {
    // This relies on the fixture starting without a key, which is why nothing is put into the
    // registry first.
    const tbx::DictionaryIds stored = tbx::addEntries({});
    EXPECT_EQ(stored.failure, tbx::DictionaryFailure::kNone);
    EXPECT_TRUE(stored.ids.empty());
    EXPECT_EQ(valuesOf(), std::nullopt); // not even the key was made
}

// One text that cannot be stored fails the batch: no id, nothing written, and the single
// store's message once for each kind, in the order the kinds come.
TEST_F(DictionaryBatchTest, AFailingStoreFailsTheWholeBatchWithTheSingleStoresMessages) {
    const Messages pathFailed{{"FATAL ERROR", "Could not store sample properly"}};
    const Messages labelFailed{{"FATAL ERROR", "Could not store sample label properly"}};
    struct Case {
        const char* what;
        Values present; // nullopt key: none is made
        // Separates a missing key from one that has no values, which an empty list alone could not
        // express.
        bool makeKey;
        Entries entries;
        Messages shown;
    };
    // In the first case the largest path id is taken, so "/new.wav" cannot be stored. That also
    // costs the two labels and "/a.wav", which already has an id, their results. The label message
    // comes first because "Kick" leads the batch, and "Snare" adds no second one.
    const Case cases[] = {
        {"no id left for a new path after new texts were written",
         {{"f2147483647", "/a.wav"}},
         true,
         {{kLabel, "Kick"}, {kPath, "/a.wav"}, {kPath, "/new.wav"}, {kLabel, "Snare"}},
         {labelFailed[0], pathFailed[0]}},
        {"no key", {}, false, {{kPath, "/a.wav"}, {kPath, "/b.wav"}}, pathFailed},
        {"no key, labels first",
         {},
         false,
         {{kLabel, "Kick"}, {kPath, "/a.wav"}, {kLabel, "Snare"}},
         {labelFailed[0], pathFailed[0]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        emptyRegistry();
        if (c.makeKey) putValues(c.present);
        // Without a key this is nullopt, so the later comparisons also prove that the failed batch
        // did not create one.
        const std::optional<Values> before = valuesOf();

        const std::vector<int32_t> ids = tbx::storeSampleTexts(c.entries);
        EXPECT_EQ(ids, std::vector<int32_t>(c.entries.size(), -1));
        EXPECT_EQ(messages.take(), c.shown);
        EXPECT_EQ(valuesOf(), before);

        // The same entries can be tried again at once because the first failure left the values as
        // they were. This call must report the failure in its result and show no message.
        const tbx::DictionaryIds silent = tbx::addEntries(c.entries);
        EXPECT_EQ(silent.failure, tbx::DictionaryFailure::kNotStored);
        EXPECT_EQ(silent.ids, std::vector<int32_t>(c.entries.size(), -1));
        EXPECT_EQ(messages.take(), Messages{});
        EXPECT_EQ(valuesOf(), before);
    }
}

#ifndef _WIN32
// Damage past the first pages: the key opens, but the scan cannot read every value.
TEST_F(DictionaryBatchTest, ABatchOverDamagedValuesWritesNothing) {
    // The values have to be written before they are damaged; the batch then meets the damage while
    // looking for equal texts and used ids.
    putValues(manyLongValues());
    damageValues();
    EXPECT_EQ(tbx::storeSampleTexts({{kPath, "/new.wav"}, {kLabel, "Kick"}}),
              (std::vector<int32_t>{-1, -1}));
    // One message for each kind, the path's first because the path comes first in the batch.
    EXPECT_EQ(messages.take(),
              (Messages{{"FATAL ERROR", "Could not store sample properly"},
                        {"FATAL ERROR", "Could not store sample label properly"}}));
}
#endif

} // namespace
