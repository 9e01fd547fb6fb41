// What the listener (the editor, once the shell connects it) hears of parameter calls and
// program switches: every value of every channel, the program's ids included when their
// sample could not be loaded. The programs' own objects, without the plug-in around them.
#include "engine/voice_pool.h"
#include "programs/parameter_listener.h"
#include "programs/parameter_model.h"
#include "programs/program_bank.h"
#include "programs/program_switch.h"
#include "programs/sample_loader.h"
#include "samples/sample_slot.h"
#include "tests/support/message_log.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Update = std::pair<int32_t, float>; // parameter index, value

struct Recorder : tbx::ParameterListener {
    void parameterChanged(int32_t index, float value) override {
        updates.emplace_back(index, value);
    }
    std::vector<Update> updates;
};

// The bank, the channels and the pool, as the synth holds them.
struct Programs {
    tbx::ProgramBank bank;
    tbx::SampleSlot slots[tbx::kNumChannels];
    tbx::VoicePool voices{slots};
    tbx::SampleLoader loader{slots};
    Recorder heard;
    tbx::ParameterModel parameters{bank, slots, loader, heard};
    tbx::ProgramSwitch programSwitch{bank, slots, voices, loader, heard};
};

TEST(ProgramUpdates, ASwitchTellsEveryValueChannelByChannelAndTheProgramsIds) {
    tbx::testing::MessageLog log;
    Programs p;
    ASSERT_TRUE(p.bank.allocated());

    // Channel 4: an id the registry does not know, so its load fails.
    p.parameters.setParameter(3, 0.25f);
    p.parameters.setParameter(48 + 3, 0.75f);
    p.parameters.setParameter(96 + 3, 2.0f);
    p.parameters.setParameter(288 + 3, 99.0f);
    p.parameters.setParameter(336 + 3, 5.0f);
    // A host's write is passed on once, with the value as received, even where the
    // stored one is clamped (mute group 9 is kept as 3).
    p.parameters.setParameter(96 + 7, 9.0f);
    EXPECT_EQ(p.parameters.getParameter(96 + 7), 3.0f);
    // Outside the 384 nothing is stored and nothing told.
    p.parameters.setParameter(384, 1.0f);
    p.parameters.setParameter(-1, 1.0f);
    EXPECT_EQ(p.heard.updates,
              (std::vector<Update>{
                  {3, 0.25f}, {51, 0.75f}, {99, 2.0f}, {291, 99.0f}, {339, 5.0f}, {103, 9.0f}}));
    p.heard.updates.clear();

    p.programSwitch.applyCurrent();
    p.loader.settle(); // its own try of id 99 shows messages too
    std::vector<Update> expected;
    for (int32_t c = 0; c < tbx::kNumChannels; ++c)
        for (int32_t group = 0; group < 8; ++group)
            expected.emplace_back(group * 48 + c, p.parameters.getParameter(group * 48 + c));
    EXPECT_EQ(p.heard.updates, expected);
    EXPECT_EQ(p.slots[3].sampleId.load(), -1); // the channel itself stays empty
    EXPECT_EQ(p.slots[3].labelId.load(), -1);
    EXPECT_EQ(p.slots[3].muteGroup.load(), 2);
    EXPECT_FALSE(log.messages.empty());
}

} // namespace
