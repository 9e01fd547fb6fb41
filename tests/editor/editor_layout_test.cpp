// The editor's window offscreen: where every control sits, which tag it has, what
// the name fields say, and that opening and closing again and again keeps the
// bitmaps and leaves nothing behind.
#include "tests/editor/editor_fixture.h"

#include <cstring>

namespace {

using namespace tbx;
using tbx::testing::EditorTest;

std::string textOf(CTextEdit* field) {
    char text[256] = {};
    field->getText(text);
    return text;
}

TEST_F(EditorTest, TheWindowTakesItsSizeFromTheBackgroundAndAnswersBeforeOpening) {
    const CRect& rect = editor->windowRect();
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.bottom, 300);
    EXPECT_EQ(rect.right, 630);
}

TEST_F(EditorTest, ChannelLampsAndNameFieldsSitInSixRowsOfEight) {
    ASSERT_TRUE(openAndIdle());
    const struct {
        int32_t channel;
        CRect lamp;
        CRect field;
    } cases[] = {
        {0, {40, 10, 68, 30}, {29, 32, 79, 48}},
        {7, {432, 10, 460, 30}, {421, 32, 471, 48}},
        {40, {40, 240, 68, 260}, {29, 262, 79, 278}},
        {47, {432, 240, 460, 260}, {421, 262, 471, 278}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(editor->channelButtons[c.channel]->getViewSize(), c.lamp) << c.channel;
        EXPECT_EQ(editor->channelButtons[c.channel]->getTag(), kTagChannel + c.channel);
        EXPECT_EQ(editor->nameFields[c.channel]->getViewSize(), c.field) << c.channel;
        EXPECT_EQ(editor->nameFields[c.channel]->getTag(), kTagName + c.channel);
    }
}

TEST_F(EditorTest, StripControlsHaveTheirPlacesAndTags) {
    ASSERT_TRUE(openAndIdle());
    const struct {
        const char* name;
        CControl* control;
        CRect size;
        int32_t tag; // -1: a display, which never reports
    } cases[] = {
        {"fader", editor->volumeFader, {500, 16, 540, 168}, kTagVolume},
        {"volume", editor->volumeDisplay, {500, 170, 540, 186}, -1},
        {"pan slider", editor->panSlider, {548, 146, 598, 168}, kTagPan},
        {"pan", editor->panDisplay, {548, 170, 598, 186}, -1},
        {"fwd", editor->fwdRootDisplay, {548, 70, 598, 86}, -1},
        {"rev", editor->rvsRootDisplay, {548, 108, 598, 124}, -1},
        {"fwd keys", editor->fwdKeyboard, {548, 70, 598, 86}, kTagRootFwd},
        {"rev keys", editor->rvsKeyboard, {548, 108, 598, 124}, kTagRootRvs},
        {"m1", editor->muteGroupButtons[0], {548, 16, 568, 30}, kTagMuteGroup1},
        {"m2", editor->muteGroupButtons[1], {548, 34, 568, 48}, kTagMuteGroup2},
        {"m3", editor->muteGroupButtons[2], {548, 52, 568, 66}, kTagMuteGroup3},
        {"m", editor->outputButtons[0], {500, 214, 520, 228}, kTagOutputMain},
        {"1/2", editor->outputButtons[1], {500, 232, 520, 246}, kTagOutput12},
        {"3/4", editor->outputButtons[2], {548, 214, 568, 228}, kTagOutput34},
        {"5/6", editor->outputButtons[3], {548, 232, 568, 246}, kTagOutput56},
        {"load", editor->loadButton, {500, 258, 524, 282}, kTagLoad},
        {"about", editor->splash, {542, 255, 598, 279}, kTagSplash},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.control, nullptr) << c.name;
        EXPECT_EQ(c.control->getViewSize(), c.size) << c.name;
        if (c.tag >= 0) {
            EXPECT_EQ(c.control->getTag(), c.tag) << c.name;
            EXPECT_EQ(c.control->getListener(), editor) << c.name;
        } else {
            EXPECT_EQ(c.control->getListener(), nullptr) << c.name;
        }
    }
    EXPECT_EQ(editor->fwdKeyboardArea, CRect(180, 70, 604, 154));
    EXPECT_EQ(editor->rvsKeyboardArea, CRect(180, 108, 604, 192));
    // 48 lamps, 48 fields, then the strip's 17 controls.
    EXPECT_EQ(frame()->viewCount(), 96 + 17);
}

TEST_F(EditorTest, APressOnARootDisplayReachesItsKeyboardNeverTheDisplay) {
    ASSERT_TRUE(openAndIdle());
    EXPECT_EQ(frame()->viewAtPoint({560, 78}), editor->fwdKeyboard);
    EXPECT_EQ(frame()->viewAtPoint({548, 70}), editor->fwdKeyboard);
    EXPECT_EQ(frame()->viewAtPoint({598, 124}), editor->rvsKeyboard);
    EXPECT_EQ(frame()->viewAtPoint({520, 100}), editor->volumeFader);
    EXPECT_EQ(frame()->viewAtPoint({570, 267}), editor->splash);
}

TEST_F(EditorTest, NameFieldsShowTheProgramsLabelsAndEmptyForChannelsWithoutOne) {
    synth.labels = {{3, "snare"}, {9, "kick"}};
    // A slot with a label shows the label of the program's label id ...
    synth.slotLabels[1] = 3;
    synth.values[paramIndex(kParamLabelId, 1)] = 3.0f;
    // ... even when the slot's own id differs (the program is what counts);
    synth.slotLabels[2] = 3;
    synth.values[paramIndex(kParamLabelId, 2)] = 9.7f; // truncated to 9
    // a slot without one shows "<empty>" whatever the parameter holds.
    synth.values[paramIndex(kParamLabelId, 5)] = 3.0f;
    ASSERT_TRUE(openAndIdle());
    EXPECT_EQ(editor->nameFields[0]->shownText(), "<empty>");
    EXPECT_EQ(textOf(editor->nameFields[1]), "snare");
    EXPECT_EQ(textOf(editor->nameFields[2]), "kick");
    EXPECT_EQ(editor->nameFields[5]->shownText(), "<empty>");
    // Only shown: the fields' text is empty.
    EXPECT_EQ(textOf(editor->nameFields[0]), "");
    EXPECT_EQ(textOf(editor->nameFields[5]), "");
}

TEST_F(EditorTest, OpeningAgainBuildsNewControlsOnTheSameBitmaps) {
    CBitmap* const keyboard = editor->bmpKeyboard;
    ASSERT_TRUE(openAndIdle());
    EXPECT_GT(keyboard->references(), 1); // the two popups hold theirs
    editor->close();
    EXPECT_EQ(frame(), nullptr);
    EXPECT_EQ(keyboard->references(), 1); // only the editor's own
    editor->close();                      // closed twice: nothing happens
    ASSERT_TRUE(openAndIdle());
    EXPECT_EQ(editor->bmpKeyboard, keyboard);
    EXPECT_EQ(editor->fwdKeyboard->getBackground(), keyboard);
}

TEST_F(EditorTest, CloseWithoutOpenDoesNothing) {
    editor->close();
    EXPECT_EQ(frame(), nullptr);
}

TEST_F(EditorTest, AMissingBitmapMakesOpenFailWithNothingBuilt) {
    editor->bmpSmallField->forget();
    editor->bmpSmallField = new CBitmap(PixelBuffer()); // 0 x 0, as a resource that failed
    EXPECT_FALSE(editor->open(nullptr));
    EXPECT_EQ(frame(), nullptr);
    EXPECT_EQ(editor->bmpField->references(), 1);
}

TEST_F(EditorTest, TheSelectedLampIsLitOnEveryOpening) {
    ASSERT_TRUE(openAndIdle());
    EXPECT_EQ(editor->channelButtons[0]->getValue(), 1.0f);
    editor->close();
    editor->selectedChannel = 12;
    ASSERT_TRUE(openAndIdle());
    for (int32_t c = 0; c < kNumChannels; ++c)
        EXPECT_EQ(editor->channelButtons[c]->getValue(), c == 12 ? 1.0f : 0.0f) << c;
}

TEST_F(EditorTest, TheStripShowsTheSelectedChannel) {
    const int32_t c = 9;
    synth.values[paramIndex(kParamVolume, c)] = 0.125f;
    synth.values[paramIndex(kParamPan, c)] = 0.25f;
    synth.values[paramIndex(kParamMuteGroup, c)] = 2.0f;
    synth.values[paramIndex(kParamOutput, c)] = 3.0f;
    editor->selectedChannel = c;
    ASSERT_TRUE(openAndIdle());
    EXPECT_FLOAT_EQ(editor->volumeFader->getValue(), 0.5f); // the cube root
    EXPECT_EQ(editor->volumeDisplay->getValue(), 0.125f);
    EXPECT_EQ(editor->panSlider->getValue(), 0.25f);
    EXPECT_EQ(editor->fwdRootDisplay->getValue(), 36.0f + c);
    EXPECT_EQ(editor->rvsRootDisplay->getValue(), 84.0f + c);
    const float groups[3] = {0, 1, 0};
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(editor->muteGroupButtons[i]->getValue(), groups[i]) << i;
    const float outputs[4] = {0, 0, 0, 1};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(editor->outputButtons[i]->getValue(), outputs[i]) << i;
    char text[256] = {};
    editor->volumeDisplay->getText(text);
    EXPECT_STREQ(text, "-18.06");
}

} // namespace
