// What the host and program switches tell the editor: recorded on whatever thread
// they come from, shown at the next idle, and nothing while the window is closed.
#include "tests/editor/editor_fixture.h"

#include <thread>

namespace {

using namespace tbx;
using tbx::testing::EditorTest;

std::string nameOf(TBXEditor* editor, int32_t channel) {
    return editor->nameFields[channel]->shownText();
}

TEST_F(EditorTest, ChangesShowOnlyAtTheNextIdle) {
    ASSERT_TRUE(openAndIdle());
    synth.labels[4] = "ride";
    std::thread host([&] {
        editor->setParameter(paramIndex(kParamVolume, 0), 0.125f);
        editor->setParameter(paramIndex(kParamMuteGroup, 0), 2.0f);
        editor->setParameter(paramIndex(kParamLabelId, 30), 4.0f);
    });
    host.join();
    EXPECT_TRUE(editor->updateRaised());
    EXPECT_EQ(editor->volumeFader->getValue(), 1.0f);
    EXPECT_EQ(nameOf(editor, 30), "<empty>");
    editor->idle();
    EXPECT_FALSE(editor->updateRaised());
    EXPECT_FLOAT_EQ(editor->volumeFader->getValue(), 0.5f);
    EXPECT_EQ(editor->volumeDisplay->getValue(), 0.125f);
    EXPECT_EQ(editor->muteGroupButtons[1]->getValue(), 1.0f);
    EXPECT_EQ(nameOf(editor, 30), "ride"); // a name of any channel
}

TEST_F(EditorTest, EachGroupReachesItsControlOnlyForTheSelectedChannel) {
    ASSERT_TRUE(openAndIdle());
    const struct {
        int32_t index;
        float value;
        CControl* control; // of the selected channel 0
        float shown;
    } cases[] = {
        {paramIndex(kParamPan, 0), 0.25f, editor->panSlider, 0.25f},
        {paramIndex(kParamPan, 0), 0.75f, editor->panDisplay, 0.75f},
        {paramIndex(kParamOutput, 0), 3.0f, editor->outputButtons[3], 1.0f},
        {paramIndex(kParamOutput, 0), 3.0f, editor->outputButtons[0], 0.0f},
        {paramIndex(kParamOutput, 0), 7.0f, editor->outputButtons[3], 0.0f}, // none lit
        {paramIndex(kParamMuteGroup, 0), 0.0f, editor->muteGroupButtons[1], 0.0f},
        {paramIndex(kParamMuteGroup, 0), -2.0f, editor->muteGroupButtons[0], 0.0f},
        {paramIndex(kParamRootFwd, 0), 61.0f, editor->fwdRootDisplay, 61.0f},
        {paramIndex(kParamRootRvs, 0), 59.9f, editor->rvsRootDisplay, 59.9f},
        {paramIndex(kParamVolume, 0), -1.0f, editor->volumeFader, 0.0f},
        {paramIndex(kParamVolume, 1), 0.125f, editor->volumeFader, 0.0f}, // another channel
    };
    for (const auto& c : cases) {
        editor->setParameter(c.index, c.value);
        editor->idle();
        EXPECT_EQ(c.control->getValue(), c.shown) << c.index << " " << c.value;
    }
    // A sample id shows nowhere, but the update is still asked for.
    editor->setParameter(paramIndex(kParamSampleId, 0), 12.0f);
    EXPECT_TRUE(editor->updateRaised());
}

TEST_F(EditorTest, AClosedWindowRecordsNothing) {
    editor->setParameter(paramIndex(kParamVolume, 0), 0.125f);
    EXPECT_FALSE(editor->updateRaised());
    ASSERT_TRUE(openAndIdle());
    // The window shows what the synth holds, not what was told while it was closed.
    EXPECT_EQ(editor->volumeFader->getValue(), 1.0f);
}

} // namespace
