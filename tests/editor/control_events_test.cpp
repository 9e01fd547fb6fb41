// The user at work in the window, offscreen: presses, drags and keys at pixel
// positions, checked by what the host was told (gestures and automation) and by the
// controls' values.
#include "tests/editor/editor_fixture.h"

namespace {

using namespace tbx;
using tbx::testing::EditorTest;
using Calls = std::vector<std::string>;

std::string set(int32_t index) { return "set " + std::to_string(index); }
// The whole log one edit must leave. Comparing for equality also catches a second set, a missing
// end or a call for another parameter: gesture(3) is "begin 3", "set 3", "end 3".
Calls gesture(int32_t index) {
    return {"begin " + std::to_string(index), set(index), "end " + std::to_string(index)};
}

struct ControlEvents : EditorTest {
    // A fatal failure in SetUp keeps the test body from running, so no test works on a window that
    // did not open.
    void SetUp() override { ASSERT_TRUE(openAndIdle()); }
    // Searches from the newest entry back, because a drag may automate the same parameter several
    // times and the last value counts. The number returned when nothing was sent matches no value
    // expected here.
    float lastValueOf(int32_t index) const {
        for (auto it = synth.automated.rbegin(); it != synth.automated.rend(); ++it)
            if (it->first == index) return it->second;
        return -12345.0f;
    }
};

TEST_F(ControlEvents, ADarkLampSelectsItsChannelAndTheLitOneStaysLit) {
    // Written straight into the fake host's values, so the editor learns of them only by reading
    // channel 5 when its lamp is pressed.
    synth.values[paramIndex(kParamVolume, 5)] = 0.125f;
    synth.values[paramIndex(kParamOutput, 5)] = 2.0f;
    clickOn(editor->channelButtons[5]);
    EXPECT_EQ(editor->selectedChannel, 5);
    for (int32_t c = 0; c < kNumChannels; ++c)
        EXPECT_EQ(editor->channelButtons[c]->getValue(), c == 5 ? 1.0f : 0.0f) << c;
    // The fader holds the cube root of the volume: 0.5 * 0.5 * 0.5 = 0.125.
    EXPECT_FLOAT_EQ(editor->volumeFader->getValue(), 0.5f);
    EXPECT_EQ(editor->outputButtons[2]->getValue(), 1.0f);
    // This root was not set above, so the display shows the channel's starting note, 36 plus the
    // channel: 41 for channel 5.
    EXPECT_EQ(editor->fwdRootDisplay->getValue(), 36.0f + 5);

    clickOn(editor->channelButtons[5]); // the lit one again
    EXPECT_EQ(editor->channelButtons[5]->getValue(), 1.0f);
    EXPECT_EQ(editor->selectedChannel, 5);
    EXPECT_TRUE(synth.calls.empty()); // selection is the editor's alone
}

// A right press, or a left one with Control, on a lamp plays its channel to hear it and
// leaves the lamps, the strip and every parameter alone; other modifiers still select.
TEST_F(ControlEvents, ARightOrControlPressOnALampHearsItsChannelAndSelectsNothing) {
    const struct {
        const char* what;
        int32_t buttons;
        bool hears;
    } cases[] = {
        {"right", kRButton, true},
        {"right with shift", kRButton | kShift, true},
        {"left with control", kLButton | kControl, true},
        {"right with control", kRButton | kControl, true},
        {"left with shift", kLButton | kShift, false},
        {"left with alt", kLButton | kAlt, false},
        {"middle", kMButton, false},
        {"middle with control", kMButton | kControl, false},
    };
    for (const auto& c : cases) {
        // Selection and lamps are put back by hand, since a selecting case leaves channel 7 lit
        // and the next case expects to start from channel 0.
        editor->selectedChannel = 0;
        for (int32_t ch = 0; ch < kNumChannels; ++ch)
            editor->channelButtons[ch]->setValue(ch == 0 ? 1.0f : 0.0f);
        synth.calls.clear();
        clickOn(editor->channelButtons[7], c.buttons);
        if (c.hears) {
            EXPECT_EQ(synth.calls, Calls{"hear 7"}) << c.what;
            EXPECT_EQ(editor->selectedChannel, 0) << c.what;
            EXPECT_EQ(editor->channelButtons[7]->getValue(), 0.0f) << c.what;
            EXPECT_EQ(editor->channelButtons[0]->getValue(), 1.0f) << c.what;
        } else {
            EXPECT_TRUE(synth.calls.empty()) << c.what;
            // Only a left press selects. The middle button neither plays nor selects, so channel 0
            // stays chosen.
            EXPECT_EQ(editor->selectedChannel, c.buttons & kLButton ? 7 : 0) << c.what;
        }
    }
    // The lit lamp too: heard, and still lit.
    synth.calls.clear();
    clickOn(editor->channelButtons[0], kRButton);
    EXPECT_EQ(synth.calls, Calls{"hear 0"});
    EXPECT_EQ(editor->channelButtons[0]->getValue(), 1.0f);
}

// A press into a name selects its text: typing replaces it, and one gesture stores it.
// A channel without a name types from empty, never onto what the field shows.
TEST_F(ControlEvents, TypingIntoANameFieldReplacesTheNameAndAnEmptyOneStartsEmpty) {
    // The keys run between the press and the typing of "kick". End drops the selection, so the
    // text is added to "snare"; Control with a selects it again, so it is replaced. On the
    // nameless channel 3, Backspace must find nothing to remove.
    const struct {
        int32_t channel;
        std::vector<KeyEvent> keys;
        std::string stored;
    } cases[] = {
        {1, {}, "kick"},
        {1, {{0, VirtualKey::kEnd, 0}}, "snarekick"},
        {1, {{0, VirtualKey::kEnd, 0}, {'a', VirtualKey::kNone, kControl}}, "kick"},
        {2, {}, "kick"},
        {3, {{0, VirtualKey::kBack, 0}, {0, VirtualKey::kBack, 0}}, "kick"},
    };
    for (const auto& c : cases) {
        editor->nameFields[1]->setText("snare");
        // A null text leaves channels 2 and 3 without a name, which is when the field shows its
        // placeholder.
        editor->nameFields[c.channel]->setText(c.channel == 1 ? "snare" : nullptr);
        synth.calls.clear();
        clickOn(editor->nameFields[c.channel]);
        ASSERT_TRUE(editor->nameFields[c.channel]->isEditing());
        for (const KeyEvent& k : c.keys) {
            InputEvent e;
            e.kind = InputEvent::Kind::kKeyDown;
            e.key = k;
            send(e);
        }
        type("kick");
        key(VirtualKey::kReturn);
        // The parameter carries the number of a label, not its text, so the stored name is looked
        // up by the value sent.
        const int32_t index = paramIndex(kParamLabelId, c.channel);
        EXPECT_EQ(synth.calls, gesture(index)) << c.stored;
        EXPECT_EQ(synth.labels[static_cast<int32_t>(lastValueOf(index))], c.stored);
    }
    // The placeholder is only for show and must not have been stored under any id.
    for (const auto& [id, label] : synth.labels)
        EXPECT_EQ(label.find("<empty>"), std::string::npos) << label;
}

TEST_F(ControlEvents, MuteGroupButtonsActAsAGroupWithOff) {
    editor->selectedChannel = 3;
    editor->refreshStrip();
    const int32_t index = paramIndex(kParamMuteGroup, 3);
    // The steps build on each other and must run in this order. Button i sends i + 1, since 0
    // means no group: button 1 sends 2, button 2 then sends 3 and puts button 1 out, and button 2
    // pressed while lit sends 0.
    const struct {
        int32_t button;
        float sent;
        float lit[3];
    } steps[] = {
        {1, 2.0f, {0, 1, 0}}, // m2 on
        {2, 3.0f, {0, 0, 1}}, // m3 takes over
        {2, 0.0f, {0, 0, 0}}, // m3 again: off
    };
    for (const auto& step : steps) {
        synth.calls.clear();
        clickOn(editor->muteGroupButtons[step.button]);
        EXPECT_EQ(synth.calls, gesture(index));
        EXPECT_EQ(lastValueOf(index), step.sent);
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(editor->muteGroupButtons[i]->getValue(), step.lit[i]) << i;
    }
}

TEST_F(ControlEvents, ExactlyOneOutputIsLitAndTheLitOneSendsAgain) {
    const int32_t index = paramIndex(kParamOutput, 0);
    // The repeated 2 presses a button already lit. Unlike a mute group button it does not switch
    // off: it sends 2 again and stays lit.
    for (int32_t pressed : {2, 2, 0, 3}) {
        synth.calls.clear();
        clickOn(editor->outputButtons[pressed]);
        EXPECT_EQ(synth.calls, gesture(index));
        EXPECT_EQ(lastValueOf(index), static_cast<float>(pressed));
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(editor->outputButtons[i]->getValue(), i == pressed ? 1.0f : 0.0f) << i;
    }
}

TEST_F(ControlEvents, TheFaderSendsTheCubeOfItsPositionInOneGesture) {
    // Volume 1: the handle's top at y 28, its middle at 43; halfway down is 54 lower.
    press(520, 43);
    dragTo(520, 70);
    dragTo(520, 97);
    release(520, 97);
    // The drag moves twice, so the number of sets between begin and end is left open; only the two
    // ends and the last value are fixed.
    ASSERT_GE(synth.calls.size(), 3u);
    EXPECT_EQ(synth.calls.front(), "begin 0");
    EXPECT_EQ(synth.calls.back(), "end 0");
    // Halfway down the fader is at 0.5, and its cube is 0.125.
    EXPECT_FLOAT_EQ(lastValueOf(0), 0.125f);
    EXPECT_FLOAT_EQ(editor->volumeDisplay->getValue(), 0.125f);
    char text[256] = {};
    editor->volumeDisplay->getText(text);
    // The display is in decibels: 20 * log10(0.125) is -18.06.
    EXPECT_STREQ(text, "-18.06");

    // Alt-press: back to the middle of the travel, one gesture.
    synth.values[0] = 1.0f;
    // Shows the volume of 1 again, so that the handle is away from the middle before the
    // Alt-press.
    editor->refreshStrip();
    editor->idle();
    synth.calls.clear();
    // Half the travel is 54 pixels, so y 150 lies 107 below the top position of 43, almost at the
    // bottom. The 0.125 expected next can therefore come only from the Alt-press, not from where
    // it landed.
    click(520, 150, kLButton | kAlt);
    EXPECT_EQ(synth.calls, gesture(0));
    EXPECT_FLOAT_EQ(lastValueOf(0), 0.125f);
}

TEST_F(ControlEvents, PanSendsTheSlidersValue) {
    // Centre: the handle's left edge at 567; full left is 18 pixels further left.
    press(573, 157);
    // From 573 to 555 is the 18 pixels to full left, which is 1.0 on this slider and reads "100L".
    dragTo(555, 157);
    release(555, 157);
    EXPECT_FLOAT_EQ(lastValueOf(paramIndex(kParamPan, 0)), 1.0f);
    // Pan follows volume by one group of 48 channels, so channel 0's pan is parameter 48.
    EXPECT_EQ(synth.calls.front(), "begin 48");
    EXPECT_EQ(synth.calls.back(), "end 48");
    char text[256] = {};
    editor->panDisplay->getText(text);
    EXPECT_STREQ(text, "100L");
}

TEST_F(ControlEvents, ATypedNameIsStoredAndTheSameTextReusesItsId) {
    // Channel 9 is not the selected one: names belong to any channel.
    clickOn(editor->nameFields[9]);
    // The press selected the whole name. End drops that selection, so each Backspace takes off one
    // character.
    key(VirtualKey::kEnd);
    for (int i = 0; i < 7; ++i)
        key(VirtualKey::kBack);
    type("snare 2");
    key(VirtualKey::kReturn);
    const int32_t index = paramIndex(kParamLabelId, 9);
    // The log has not been cleared since the window opened, so this also shows that no keystroke
    // before Return told the host anything.
    EXPECT_EQ(synth.calls, gesture(index));
    const float id = lastValueOf(index);
    EXPECT_EQ(synth.labels.at(static_cast<int32_t>(id)), "snare 2");

    clickOn(editor->nameFields[10]);
    key(VirtualKey::kEnd);
    for (int i = 0; i < 7; ++i)
        key(VirtualKey::kBack);
    type("snare 2");
    key(VirtualKey::kReturn);
    // Equal text must give the id already in use, not a second entry with the same name.
    EXPECT_EQ(lastValueOf(paramIndex(kParamLabelId, 10)), id);
    // Left unchanged, a name tells nothing.
    synth.calls.clear();
    clickOn(editor->nameFields[11]);
    key(VirtualKey::kReturn);
    EXPECT_TRUE(synth.calls.empty());
}

TEST_F(ControlEvents, TheKeyboardPicksTheNoteUnderTheShuttingPress) {
    editor->selectedChannel = 2;
    editor->refreshStrip();
    // The picture has two rows of keys, notes 0 to 59 above and 60 to 119 below. Many points sit
    // on either side of an edge: x 421 is still the last key and 422 is none; y 35 is still note 0
    // and 36 is the gap between the rows. Black keys lie over the white: 13, 10 is note 1, while
    // 14, 27 is below that key and gives note 0.
    const struct {
        int32_t x, y; // in the picture
        int32_t note; // -1: none, nothing sent
    } cases[] = {
        {4, 4, 0},    {421, 4, 59}, {4, 51, 60},  {421, 51, 119}, {422, 4, -1}, {424, 10, -1},
        {0, 10, -1},  {1, 10, -1},  {10, 0, -1},  {10, 1, -1},    {10, 36, -1}, {10, 48, -1},
        {10, 83, -1}, {14, 27, 0},  {10, 34, 0},  {10, 35, 0},    {10, 81, 60}, {10, 82, 60},
        {13, 10, 1},  {25, 27, 2},  {90, 51, 72}, {180, 20, 25},
    };
    // Both keyboards must read the picture alike, so one table serves them; only the place and the
    // parameter differ.
    for (const bool forward : {true, false}) {
        KeyboardPopup* popup = forward ? editor->fwdKeyboard : editor->rvsKeyboard;
        const CRect area = forward ? editor->fwdKeyboardArea : editor->rvsKeyboardArea;
        const int32_t index = paramIndex(forward ? kParamRootFwd : kParamRootRvs, 2);
        for (const auto& c : cases) {
            // Earlier picks have changed the value, so a miss is compared with what stood just
            // before this press.
            const float before = synth.values[index];
            synth.calls.clear();
            clickOn(popup); // opens the picture: nothing chosen yet
            ASSERT_TRUE(popup->isOpen());
            EXPECT_TRUE(synth.calls.empty());
            click(area.left + c.x, area.top + c.y);
            // The second press shuts the picture whether or not it met a key.
            EXPECT_FALSE(popup->isOpen()) << c.x << "," << c.y;
            if (c.note < 0) {
                EXPECT_TRUE(synth.calls.empty()) << c.x << "," << c.y;
                EXPECT_EQ(synth.values[index], before);
            } else {
                EXPECT_EQ(synth.calls, gesture(index)) << c.x << "," << c.y;
                EXPECT_EQ(synth.values[index], static_cast<float>(c.note)) << c.x << "," << c.y;
                CParamDisplay* display = forward ? editor->fwdRootDisplay : editor->rvsRootDisplay;
                EXPECT_EQ(display->getValue(), static_cast<float>(c.note));
            }
        }
    }
}

TEST_F(ControlEvents, ThePictureCoversTheStripWhileOpenAndPressesOutsideItAreIgnored) {
    clickOn(editor->fwdKeyboard);
    // Cleared after the opening press, so the log holds only what the press outside causes.
    synth.calls.clear();
    click(40 + 14, 10 + 10); // a lamp, outside the picture
    // A press that misses the keys inside the picture shuts it; one outside the picture leaves it
    // open.
    EXPECT_TRUE(editor->fwdKeyboard->isOpen());
    EXPECT_EQ(editor->channelButtons[0]->getValue(), 1.0f);
    EXPECT_TRUE(synth.calls.empty());
}

} // namespace
