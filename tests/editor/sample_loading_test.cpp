// The load button: the chooser's answer comes at a later idle; then every voice
// stops, the file loads, and the ids go into the channel's parameters, with a label
// made from the file's name for a channel that has none.
#include "editor/load_request.h"
#include "tests/editor/editor_fixture.h"

#include <algorithm>
#include <map>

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
    const platform::FileRequest& request = chooser->requests[0];
    EXPECT_EQ(request.title, "Select Sample");
    EXPECT_TRUE(request.multiple);
    EXPECT_EQ(request.longestPath, 319u);
    ASSERT_EQ(request.filters.size(), 3u);
    // Every kind the instrument converts, in either case, first: it is the one shown.
    EXPECT_EQ(request.filters[0].name, "Samples");
    EXPECT_EQ(request.filters[0].patterns,
              (std::vector<std::string>{"*.wav", "*.WAV", "*.flac", "*.FLAC"}));
    EXPECT_EQ(request.filters[1].name, "Drum kits");
    EXPECT_EQ(request.filters[1].patterns,
              (std::vector<std::string>{"drumkit.xml", "DRUMKIT.XML", "*.h2drumkit", "*.H2DRUMKIT",
                                        "*.fxb", "*.FXB", "*.txt", "*.TXT"}));
    EXPECT_EQ(request.filters[2].name, "All files");
    EXPECT_EQ(request.filters[2].patterns, std::vector<std::string>{"*"});
}

// Without a converter, the instrument loads only the WAV files its reader takes, and of kits
// only banks: the chooser offers those.
TEST(LoadRequest, WithoutAConverterOnlyWavFilesAndBanksAreOffered) {
    const platform::FileRequest request = loadRequest({});
    ASSERT_EQ(request.filters.size(), 3u);
    EXPECT_EQ(request.filters[0].patterns, (std::vector<std::string>{"*.wav", "*.WAV"}));
    EXPECT_EQ(request.filters[1].patterns, (std::vector<std::string>{"*.fxb", "*.FXB"}));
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
        // One gesture around the load: both begun as they are set, both ended at its end.
        const std::string sample = std::to_string(sampleIndex);
        const std::string label = std::to_string(labelIndex);
        const Calls expected = {"silence",         "load " + std::to_string(channel) + " " + c.file,
                                "begin " + sample, "set " + sample,
                                "begin " + label,  "set " + label,
                                "end " + sample,   "end " + label};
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

namespace {

using namespace tbx;
using tbx::testing::EditorTest;
using tbx::testing::StandInChooser;

struct SeveralFiles : EditorTest {
    void SetUp() override {
        chooser = standInChooser();
        ASSERT_TRUE(openAndIdle());
        chooser->answers = {"/kits/kick.wav", "/kits/snare.wav", "/kits/hat.wav"};
        synth.newsPerTake = 1;
    }
    std::string nameOf(int32_t channel) { return editor->nameFields[channel]->shownText(); }
    // Gestures begun and ended on each parameter index the calls name.
    std::map<std::string, std::pair<int, int>> gestures() const {
        std::map<std::string, std::pair<int, int>> counts;
        for (const std::string& call : synth.calls) {
            if (call.rfind("begin ", 0) == 0) ++counts[call.substr(6)].first;
            if (call.rfind("end ", 0) == 0) ++counts[call.substr(4)].second;
        }
        return counts;
    }
    StandInChooser* chooser = nullptr;
};

TEST_F(SeveralFiles, TheChannelInWorkShowsHowFarTheLoadIsAndPressesMeanwhileAreIgnored) {
    editor->selectedChannel = 2;
    click(512, 270); // the idles of the press and the release take two channels' news
    ASSERT_EQ(synth.requestsMade.size(), 1u);
    EXPECT_EQ(synth.requestsMade[0].firstChannel, 2);
    ASSERT_EQ(synth.requestsMade[0].files.size(), 3u);
    EXPECT_EQ(synth.requestsMade[0].files[1].label, "snare");
    EXPECT_EQ(nameOf(2), "kick");
    EXPECT_EQ(nameOf(3), "snare");
    EXPECT_EQ(nameOf(4), "3/3");
    EXPECT_EQ(nameOf(5), "<empty>");
    // No gesture ends while the load runs.
    for (const std::string& call : synth.calls)
        EXPECT_NE(call.rfind("end ", 0), 0u) << call;

    click(512, 270);
    EXPECT_EQ(chooser->requests.size(), 1u);
    EXPECT_EQ(nameOf(4), "hat");
    // Six parameters, each begun once when first set and ended once, after the last was set.
    const auto counts = gestures();
    EXPECT_EQ(counts.size(), 6u);
    for (const auto& [index, count] : counts)
        EXPECT_EQ(count, std::make_pair(1, 1)) << index;
    EXPECT_EQ(synth.calls.back().rfind("end ", 0), 0u);
    EXPECT_EQ(synth.calls[synth.calls.size() - 7].rfind("set ", 0), 0u);

    // Once it has ended, the button works again.
    click(512, 270);
    EXPECT_EQ(chooser->requests.size(), 2u);
}

TEST_F(SeveralFiles, ClosingTheWindowStopsTheLoadAndSetsWhatItFilledInItsGesture) {
    for (const bool inFirstFile : {false, true}) {
        SCOPED_TRACE(inFirstFile ? "in its first file" : "after its first file");
        synth.calls.clear();
        synth.holdNews = inFirstFile;
        ASSERT_TRUE(editor->open(nullptr));
        click(512, 270);
        editor->close();
        EXPECT_NE(std::find(synth.calls.begin(), synth.calls.end(), "stop"), synth.calls.end());
        // What the loader had filled is set; nothing more comes.
        const int32_t last = inFirstFile ? -1 : 1;
        for (int32_t c = 0; c < 3; ++c)
            EXPECT_EQ(synth.values[paramIndex(kParamSampleId, c)] != -1.0f, c <= last) << c;
        for (const auto& [index, count] : gestures())
            EXPECT_EQ(count.first, count.second) << index;
        EXPECT_FALSE(synth.loadRunning);
        for (int32_t c = 0; c < 3; ++c)
            synth.values[paramIndex(kParamSampleId, c)] = -1.0f;
    }
}

} // namespace
