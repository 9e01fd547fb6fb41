// The editor's window offscreen: where every control sits, which tag it has, what
// the name fields say, and that opening and closing again and again keeps the
// bitmaps and leaves nothing behind.
#include "resources/editor_layout.h"
#include "tests/editor/editor_fixture.h"

#include <cstring>

namespace {

using namespace tbx;
using tbx::testing::EditorTest;

// Compares the views of the opened window with the layout table, and what they show with values
// put into the synth before opening. stripControls pairs each control of the strip with its place
// and tag, and the placement tests walk that list. Controls live from open to close while the
// bitmaps belong to the editor, so control pointers have to be fetched after openAndIdle, and
// bitmap pointers may be kept across openings.
CRect rectOf(const layout::ControlRect& r) { return {r.left, r.top, r.right, r.bottom}; }

std::string textOf(CTextEdit* field) {
    char text[256] = {};
    field->getText(text);
    return text;
}

// Nothing is opened here, so the size has to stand from construction on. The table's panel size
// must agree with it, because a later test measures the controls against the table.
TEST_F(EditorTest, TheWindowTakesItsSizeFromTheBackgroundAndAnswersBeforeOpening) {
    const CRect& rect = editor->windowRect();
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.bottom, layout::kPanelHeight);
    EXPECT_EQ(rect.right, layout::kPanelWidth);
}

TEST_F(EditorTest, ChannelLampsAndNameFieldsSitInSixRowsOfEight) {
    ASSERT_TRUE(openAndIdle());
    // Checked first, since the loop turns each channel into a row and column of the table: with
    // eight columns, channel 20 is row 2, column 4.
    ASSERT_EQ(layout::kChannelRows * layout::kChannelColumns, kNumChannels);
    for (int32_t c = 0; c < kNumChannels; ++c) {
        const int row = c / layout::kChannelColumns, column = c % layout::kChannelColumns;
        EXPECT_EQ(editor->channelButtons[c]->getViewSize(),
                  rectOf(layout::channelLamp(row, column)))
            << c;
        EXPECT_EQ(editor->channelButtons[c]->getTag(), kTagChannel + c);
        EXPECT_EQ(editor->nameFields[c]->getViewSize(), rectOf(layout::channelField(row, column)))
            << c;
        EXPECT_EQ(editor->nameFields[c]->getTag(), kTagName + c);
    }
}

struct PlacedControl {
    const char* name;
    CControl* control;
    layout::ControlRect place;
    int32_t tag; // -1: a display, which never reports
};

// Every control of the strip with the place the window's table gives it.
std::vector<PlacedControl> stripControls(const TBXEditor& e) {
    // A root display and its keyboard share one rectangle, but only the keyboard has a tag. A
    // control added to the strip needs a row here and a higher view count in the placement test,
    // or its place goes unchecked.
    return {
        {"fader", e.volumeFader, layout::kFader, kTagVolume},
        {"volume", e.volumeDisplay, layout::kVolumeDisplay, -1},
        {"pan slider", e.panSlider, layout::kPanSlider, kTagPan},
        {"pan", e.panDisplay, layout::kPanDisplay, -1},
        {"fwd", e.fwdRootDisplay, layout::kRootFwdDisplay, -1},
        {"rev", e.rvsRootDisplay, layout::kRootRvsDisplay, -1},
        {"fwd keys", e.fwdKeyboard, layout::kRootFwdDisplay, kTagRootFwd},
        {"rev keys", e.rvsKeyboard, layout::kRootRvsDisplay, kTagRootRvs},
        {"m1", e.muteGroupButtons[0], layout::kMuteButtons[0], kTagMuteGroup1},
        {"m2", e.muteGroupButtons[1], layout::kMuteButtons[1], kTagMuteGroup2},
        {"m3", e.muteGroupButtons[2], layout::kMuteButtons[2], kTagMuteGroup3},
        {"m", e.outputButtons[0], layout::kOutputButtons[0], kTagOutputMain},
        {"1/2", e.outputButtons[1], layout::kOutputButtons[1], kTagOutput12},
        {"3/4", e.outputButtons[2], layout::kOutputButtons[2], kTagOutput34},
        {"5/6", e.outputButtons[3], layout::kOutputButtons[3], kTagOutput56},
        {"load", e.loadButton, layout::kLoadButton, kTagLoad},
        {"about", e.splash, layout::kSplashButton, kTagSplash},
    };
}

TEST_F(EditorTest, StripControlsHaveTheirPlacesAndTags) {
    ASSERT_TRUE(openAndIdle());
    for (const PlacedControl& c : stripControls(*editor)) {
        ASSERT_NE(c.control, nullptr) << c.name;
        EXPECT_EQ(c.control->getViewSize(), rectOf(c.place)) << c.name;
        if (c.tag >= 0) {
            EXPECT_EQ(c.control->getTag(), c.tag) << c.name;
            EXPECT_EQ(c.control->getListener(), editor) << c.name;
        } else {
            EXPECT_EQ(c.control->getListener(), nullptr) << c.name;
        }
    }
    // The keyboards' own size, checked above, is that of the small display; the area they open
    // into is kept apart in the editor.
    EXPECT_EQ(editor->fwdKeyboardArea, rectOf(layout::kFwdKeyboardArea));
    EXPECT_EQ(editor->rvsKeyboardArea, rectOf(layout::kRvsKeyboardArea));
    // 48 lamps, 48 fields, then the strip's 17 controls.
    EXPECT_EQ(frame()->viewCount(), 96 + 17);
}

// What the table must hold for the window to work: every control inside the window and
// none under another, but for a root display and the keyboard a press on it opens.
TEST_F(EditorTest, EveryControlIsInsideTheWindowAndNoneCoversAnother) {
    ASSERT_TRUE(openAndIdle());
    std::vector<std::pair<std::string, CRect>> placed;
    for (int32_t c = 0; c < kNumChannels; ++c) {
        placed.emplace_back("lamp " + std::to_string(c), editor->channelButtons[c]->getViewSize());
        placed.emplace_back("field " + std::to_string(c), editor->nameFields[c]->getViewSize());
    }
    for (const PlacedControl& c : stripControls(*editor))
        if (c.control != editor->fwdKeyboard && c.control != editor->rvsKeyboard)
            placed.emplace_back(c.name, c.control->getViewSize());
    const CRect window(0, 0, layout::kPanelWidth, layout::kPanelHeight);
    for (size_t i = 0; i < placed.size(); ++i) {
        const auto& [name, size] = placed[i];
        // An empty rectangle overlaps nothing, so the pair check below could not catch it.
        EXPECT_FALSE(size.isEmpty()) << name;
        EXPECT_EQ(size.intersection(window), size) << name << " leaves the window";
        // Starting after i looks at each pair once: 96 lamps and fields with 15 strip controls
        // make 111 rectangles and 6105 pairs.
        for (size_t j = i + 1; j < placed.size(); ++j)
            EXPECT_TRUE(size.intersection(placed[j].second).isEmpty())
                << name << " covers " << placed[j].first;
    }
    // The popups show inside the window too.
    for (const CRect& area :
         {editor->fwdKeyboardArea, editor->rvsKeyboardArea, rectOf(layout::kSplashArea)})
        EXPECT_EQ(area.intersection(window), area);
}

TEST_F(EditorTest, APressOnARootDisplayReachesItsKeyboardNeverTheDisplay) {
    ASSERT_TRUE(openAndIdle());
    // Display and keyboard lie on the same rectangle, so the hit test decides. Were the display
    // found, the press would end at a control without a listener. The points are fixed window
    // pixels and have to follow when the table moves a control.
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
    // Rounding would ask for label 10, which the map lacks, so only truncation gives "kick". The
    // slot's own id just says that there is a label.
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
    // Fetched before the first opening: the bitmaps come with the editor and not with the window,
    // so the same pointer must serve both openings.
    CBitmap* const keyboard = editor->bmpKeyboard;
    ASSERT_TRUE(openAndIdle());
    EXPECT_GT(keyboard->references(), 1); // the two popups hold theirs
    editor->close();
    EXPECT_EQ(frame(), nullptr);
    // A higher count would mean that a control of the closed window never gave its reference back.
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
    // The editor's reference is given back before the pointer is replaced, or the old bitmap would
    // never be freed. The new one is then the editor's to release.
    editor->bmpSmallField->forget();
    editor->bmpSmallField = new CBitmap(PixelBuffer()); // 0 x 0, as a resource that failed
    EXPECT_FALSE(editor->open(nullptr));
    EXPECT_EQ(frame(), nullptr);
    // No name field built before the failure was left behind holding this bitmap.
    EXPECT_EQ(editor->bmpField->references(), 1);
}

TEST_F(EditorTest, TheSelectedLampIsLitOnEveryOpening) {
    ASSERT_TRUE(openAndIdle());
    EXPECT_EQ(editor->channelButtons[0]->getValue(), 1.0f);
    editor->close();
    // Changed while no window exists, so the lamps built next must take it from the editor. The
    // loop looks at all 48, as lamp 0 must now be dark.
    editor->selectedChannel = 12;
    ASSERT_TRUE(openAndIdle());
    for (int32_t c = 0; c < kNumChannels; ++c)
        EXPECT_EQ(editor->channelButtons[c]->getValue(), c == 12 ? 1.0f : 0.0f) << c;
}

TEST_F(EditorTest, TheStripShowsTheSelectedChannel) {
    // Not the channel a new editor selects, so values of channel 0 cannot pass for it: its root
    // keys are 45 and 93.
    const int32_t c = 9;
    synth.values[paramIndex(kParamVolume, c)] = 0.125f;
    synth.values[paramIndex(kParamPan, c)] = 0.25f;
    // Mute group 0 means none, so group 2 lights the second button, at index 1. Outputs count from
    // the main one at 0, so output 3 lights index 3.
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
    // 20 * log10(0.125) is -18.06. Worked out from the fader's 0.5 it would be -6.02, so this also
    // shows that the display gets the volume itself.
    EXPECT_STREQ(text, "-18.06");
}

} // namespace
