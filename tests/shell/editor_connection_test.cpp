// The synth connects its editor to what the programs tell: a parameter call and a program
// switch reach the editor's setParameter, and with no editor nothing is called.
#include "platform/vst/aeff_editor.h"
#include "shell/tamborix_synth.h"
#include "tests/support/quiet_host.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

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

TEST(EditorConnection, ParameterCallsAndSwitchesReachTheEditor) {
    tbx::TamborixSynth synth(tbx::testing::quietHost);
    synth.setParameter(5, 0.5f); // no editor yet: nobody to tell
    std::vector<Update> updates;
    synth.setEditor(new RecordingEditor(updates)); // the synth owns it from here

    synth.setParameter(96 + 7, 9.0f);
    EXPECT_EQ(updates, (std::vector<Update>{{103, 9.0f}}));
    updates.clear();

    synth.setProgram(0);
    ASSERT_EQ(updates.size(), 384u);
    EXPECT_EQ(updates.front(), (Update{0, 1.0f}));
    EXPECT_EQ(updates[5 * 8], (Update{5, 0.5f}));
}

} // namespace
