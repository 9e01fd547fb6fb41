// How the editor reads the channels' names while a store is held: how long each look-up may
// wait, when the user is told, and which label a field shows once the store is free.
#include "tests/editor/editor_fixture.h"

#include <algorithm>
#include <chrono>
#include <string>

namespace {

using namespace tbx;
using tbx::testing::EditorTest;
using Clock = std::chrono::steady_clock;

struct LabelLookups : EditorTest {
    LabelLookups() {
        for (int32_t c : {2, 9, 40}) {
            synth.labels[c + 1] = "ch" + std::to_string(c + 1);
            synth.slotLabels[c] = c + 1;
            synth.values[paramIndex(kParamLabelId, c)] = static_cast<float>(c + 1);
        }
    }
    std::string nameOf(int32_t channel) { return editor->nameFields[channel]->shownText(); }
    int tellings() const {
        return static_cast<int>(
            std::count_if(synth.calls.begin(), synth.calls.end(),
                          [](const std::string& call) { return call.starts_with("locked out"); }));
    }
    // The look-ups of one step, and whether each of them could have waited for the store.
    struct Step {
        size_t lookups = 0;
        bool waited = false;
    };
    template <typename Body> Step step(Body body) {
        synth.lookups.clear();
        const auto start = Clock::now();
        body();
        Step s{synth.lookups.size(), false};
        for (const auto& lookup : synth.lookups)
            s.waited = s.waited || lookup.until > start + std::chrono::seconds(1);
        return s;
    }
};

TEST_F(LabelLookups, AHeldStoreIsWaitedForOnceToldOnceAndTriedAgainWithoutWaiting) {
    synth.storeHeld = true;
    const Step opened = step([&] { ASSERT_TRUE(editor->open(nullptr)); });
    EXPECT_EQ(opened.lookups, 3u);
    EXPECT_TRUE(opened.waited);
    EXPECT_EQ(synth.calls, std::vector<std::string>{"locked out 3"});
    EXPECT_EQ(nameOf(9), "<empty>");

    for (int i = 0; i < 3; ++i) {
        const Step retried = step([&] { editor->idle(); });
        EXPECT_EQ(retried.lookups, 3u); // the waiting labels, at every idle
        EXPECT_FALSE(retried.waited);
    }
    EXPECT_EQ(tellings(), 1);

    // A label the host sets meanwhile takes the place of the one that waited.
    synth.labels[77] = "snare";
    editor->setParameter(paramIndex(kParamLabelId, 9), 77.0f);
    editor->setParameter(paramIndex(kParamLabelId, 40), -1.0f);
    EXPECT_FALSE(step([&] { editor->idle(); }).waited);
    EXPECT_EQ(nameOf(40), "<empty>");

    synth.storeHeld = false;
    editor->idle();
    EXPECT_EQ(nameOf(2), "ch3");
    EXPECT_EQ(nameOf(9), "snare");
    EXPECT_EQ(nameOf(40), "<empty>");
    EXPECT_EQ(step([&] { editor->idle(); }).lookups, 0u); // nothing waits any more

    // Held again once it was free: a lock-out of its own, waited for and told.
    synth.storeHeld = true;
    editor->setParameter(paramIndex(kParamLabelId, 2), 10.0f);
    EXPECT_TRUE(step([&] { editor->idle(); }).waited);
    EXPECT_EQ(tellings(), 2);
    EXPECT_EQ(synth.calls.back(), "locked out 1");
}

// A host's default of 0 is no label, as -1 is: nothing is looked up, the field is emptied.
TEST_F(LabelLookups, ALabelIdOfZeroIsNoneAndNeverLookedUp) {
    ASSERT_TRUE(openAndIdle());
    ASSERT_EQ(nameOf(9), "ch10");
    const Step zero = step([&] {
        editor->setParameter(paramIndex(kParamLabelId, 9), 0.0f);
        editor->idle();
    });
    EXPECT_EQ(zero.lookups, 0u);
    EXPECT_EQ(nameOf(9), "<empty>");
}

// A label's text never changes once stored: read once, or named by the editor itself, it is
// shown again without asking the store, which a load may be writing to meanwhile.
TEST_F(LabelLookups, ALabelKnownOnceIsNotAskedForAgain) {
    ASSERT_TRUE(openAndIdle());
    const Step again = step([&] {
        editor->setParameter(paramIndex(kParamLabelId, 5), 3.0f); // channel 2's, read at open
        editor->setParameter(paramIndex(kParamLabelId, 9), 3.0f);
        editor->idle();
    });
    EXPECT_EQ(again.lookups, 0u);
    EXPECT_EQ(nameOf(5), "ch3");
    EXPECT_EQ(nameOf(9), "ch3");
    // One not known yet is asked for once.
    synth.labels[77] = "new";
    const Step fresh = step([&] {
        editor->setParameter(paramIndex(kParamLabelId, 6), 77.0f);
        editor->idle();
    });
    EXPECT_EQ(fresh.lookups, 1u);
    EXPECT_EQ(nameOf(6), "new");
}

TEST_F(LabelLookups, OpeningAgainWaitsAndTellsAnew) {
    synth.storeHeld = true;
    ASSERT_TRUE(openAndIdle());
    editor->close();
    EXPECT_TRUE(step([&] { ASSERT_TRUE(editor->open(nullptr)); }).waited);
    EXPECT_EQ(tellings(), 2);
}

} // namespace
