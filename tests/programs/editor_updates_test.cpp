// What the editor hears of a program switch: every value of every channel, the program's
// ids included when their sample could not be loaded.
#include "platform/vst/aeff_editor.h"
#include "shell/tamborix_synth.h"
#include "tests/samples/message_log.h"
#include "tests/support/quiet_host.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

using tbx::testing::quietHost;

using Update = std::pair<int32_t, float>; // parameter index, value

class RecordingEditor : public tbx::AEffEditor {
  public:
    explicit RecordingEditor(std::vector<Update>& updates) : updates_(updates) {}
    bool getRect(ERect**) override { return false; }
    bool open(void*) override { return false; }
    void close() override {}
    void idle() override {}
    void setParameter(int32_t index, float value) override { updates_.emplace_back(index, value); }

  private:
    std::vector<Update>& updates_;
};

TEST(EditorUpdates, ASwitchTellsEveryValueChannelByChannelAndTheProgramsIds) {
    tbx::testing::MessageLog log;
    tbx::TamborixSynth synth(quietHost);
    std::vector<Update> updates;
    synth.setEditor(new RecordingEditor(updates)); // the synth owns it from here

    // Channel 4: an id the registry does not know, so its load fails.
    synth.setParameter(3, 0.25f);
    synth.setParameter(48 + 3, 0.75f);
    synth.setParameter(96 + 3, 2.0f);
    synth.setParameter(288 + 3, 99.0f);
    synth.setParameter(336 + 3, 5.0f);
    // A host's write is passed on once, with the value as received, even where the
    // stored one is clamped (mute group 9 is kept as 3).
    synth.setParameter(96 + 7, 9.0f);
    EXPECT_EQ(synth.getParameter(96 + 7), 3.0f);
    EXPECT_EQ(updates,
              (std::vector<Update>{
                  {3, 0.25f}, {51, 0.75f}, {99, 2.0f}, {291, 99.0f}, {339, 5.0f}, {103, 9.0f}}));
    updates.clear();

    synth.setProgram(0);
    std::vector<Update> expected;
    for (int32_t c = 0; c < tbx::kNumChannels; ++c)
        for (int32_t group = 0; group < 8; ++group)
            expected.emplace_back(group * 48 + c, synth.getParameter(group * 48 + c));
    EXPECT_EQ(updates, expected);
    EXPECT_EQ(synth.slots[3].sampleId.load(), -1); // the channel itself stays empty
    EXPECT_EQ(synth.slots[3].labelId.load(), -1);
    EXPECT_FALSE(log.messages.empty());
}

} // namespace
