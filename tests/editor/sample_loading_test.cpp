// The load button: the chooser's answer comes at a later idle; then every voice
// stops, the file loads, and the ids go into the channel's parameters, with a label
// made from the file's name for a channel that has none.
#include "tests/editor/editor_fixture.h"

namespace {

using namespace tbx;
using tbx::testing::EditorTest;
using tbx::testing::StandInChooser;
using Calls = std::vector<std::string>;

struct SampleLoading : EditorTest {
    void SetUp() override {
        chooser = standInChooser();
        ASSERT_TRUE(openAndIdle());
    }
    // A press on the folder button, then the idles until the chooser has answered.
    void load(const std::string& answer) {
        chooser->answer = answer;
        chooser->waiting = true;
        click(512, 270);
        editor->idle(); // the user is still choosing: the window goes on
        chooser->waiting = false;
        editor->idle();
    }
    std::string nameOf(int32_t channel) { return editor->nameFields[channel]->shownText(); }
    StandInChooser* chooser = nullptr;
};

TEST_F(SampleLoading, TheRequestIsTheOneTheUserExpects) {
    load("");
    ASSERT_EQ(chooser->requests.size(), 1u);
    EXPECT_EQ(chooser->requests[0].title, "Select Sample");
    EXPECT_EQ(chooser->requests[0].filters.at(0).name, "WAV Samples");
    EXPECT_EQ(chooser->requests[0].filters.at(0).patterns, std::vector<std::string>{"*.wav"});
    EXPECT_EQ(chooser->requests[0].longestPath, 319u);
}

TEST_F(SampleLoading, AChannelWithoutALabelIsNamedAfterItsFile) {
    const struct {
        const char* file;
        const char* label;
    } cases[] = {
        {"/kits/snare.wav", "snare"},
        {"/kits/bassdrum1.wav", "bassdru~"},
        {"/kits/12345678.wav", "12345678"},
        {"/kits/kick.old.wav", "kick"},
        {"/kits.v2/tom", "tom"},
    };
    int32_t channel = 0;
    for (const auto& c : cases) {
        editor->selectedChannel = channel;
        synth.calls.clear();
        load(c.file);
        const int32_t sampleIndex = paramIndex(kParamSampleId, channel);
        const int32_t labelIndex = paramIndex(kParamLabelId, channel);
        Calls expected = {"silence", "load " + std::to_string(channel) + " " + c.file};
        for (int32_t index : {sampleIndex, labelIndex})
            for (const char* step : {"begin ", "set ", "end "})
                expected.push_back(step + std::to_string(index));
        EXPECT_EQ(synth.calls, expected) << c.file;
        EXPECT_EQ(synth.paths.at(static_cast<int32_t>(synth.values[sampleIndex])), c.file);
        EXPECT_EQ(synth.labels.at(static_cast<int32_t>(synth.values[labelIndex])), c.label);
        EXPECT_EQ(nameOf(channel), c.label);
        ++channel;
    }
}

TEST_F(SampleLoading, AChannelWithALabelKeepsItAndTheSameFileKeepsItsId) {
    synth.slotLabels[0] = 7;
    synth.labels[7] = "my kick";
    synth.values[paramIndex(kParamLabelId, 0)] = 7.0f;
    load("/kits/kick.wav");
    const float first = synth.values[paramIndex(kParamSampleId, 0)];
    EXPECT_EQ(synth.values[paramIndex(kParamLabelId, 0)], 7.0f);
    EXPECT_EQ(synth.calls.back(), "end " + std::to_string(paramIndex(kParamSampleId, 0)));
    load("/kits/kick.wav");
    EXPECT_EQ(synth.values[paramIndex(kParamSampleId, 0)], first);
}

TEST_F(SampleLoading, CancellingChangesNothingAndAFileThatFailsStillSilences) {
    load("");
    EXPECT_TRUE(synth.calls.empty()); // voices sound on
    load("/kits/broken.wav");
    EXPECT_EQ(synth.calls, (Calls{"silence", "load 0 /kits/broken.wav"}));
    EXPECT_EQ(nameOf(0), "<empty>");
    EXPECT_EQ(synth.values[paramIndex(kParamSampleId, 0)], -1.0f);
}

TEST_F(SampleLoading, PressesWhileTheChooserIsOpenAreIgnoredAndClosingEndsIt) {
    chooser->waiting = true;
    chooser->answer = "/kits/snare.wav";
    click(512, 270);
    click(512, 270);
    EXPECT_EQ(chooser->requests.size(), 1u);
    // The channel of the press is the one that loads, whatever is selected meanwhile.
    clickOn(editor->channelButtons[4]);
    chooser->waiting = false;
    editor->idle();
    EXPECT_EQ(synth.calls[1], "load 0 /kits/snare.wav");

    synth.calls.clear();
    chooser->waiting = true;
    click(512, 270);
    editor->close();
    EXPECT_FALSE(chooser->isRunning());
    EXPECT_TRUE(synth.calls.empty());
}

} // namespace
