// Hydrogen kits of each generation written here, XML and tiny WAV files, read into plans:
// which layer each instrument plays, its mute group, mix and root, and what is left out.
#include "kits/hydrogen_kit.h"
#include "tests/support/sound_files.h"
#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace tbx::testing;
using tbx::kits::KitPlan;
using tbx::kits::KitReadFailure;
using tbx::kits::KitReading;
using tbx::kits::readHydrogenKit;

namespace fs = std::filesystem;

namespace {

// Gives each test a temporary folder that serves as the kit: samples are written first, then
// readKit() writes drumkit.xml beside them and reads the folder.
class HydrogenKit : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = makeTemporaryFolder("tbx-hydrogen-test-");
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override { fs::remove_all(folder); }

    void writeSample(const std::string& name) {
        // Names may contain a folder, as "snares/snare.wav" does, and the sound writer needs that
        // folder to exist.
        fs::create_directories((fs::path(folder) / name).parent_path());
        // The value is 0.25 and not 0, because a sample of pure silence is left out of the plan. A
        // failed assertion here leaves this helper but not the calling test, which goes on and is
        // marked as failed.
        ASSERT_TRUE(writeSound(folder + "/" + name, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100,
                               std::vector<float>(64, 0.25f)));
    }

    // The instruments' XML inside a kit of the given generation's wrapping.
    KitReading readKit(const std::string& instruments, const std::string& rootAttributes = "") {
        // Each call replaces the file of the one before, so a test can read many kits in one
        // folder. The stream closes at the end of the statement, before the kit is read.
        // rootAttributes follows the tag name directly and must begin with a space.
        std::ofstream(folder + "/drumkit.xml")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<drumkit_info" << rootAttributes
            << ">\n <name>Test Kit</name>\n <author>tests</author>\n <instrumentList>\n"
            << instruments << " </instrumentList>\n</drumkit_info>\n";
        return readHydrogenKit(folder);
    }

    std::string path(const std::string& name) const { return folder + "/" + name; }

    std::string folder;
};

// Name and body go into the XML as they are, so a name must not contain characters that XML
// reserves.
std::string instrument(const std::string& name, const std::string& body) {
    return "  <instrument>\n   <name>" + name + "</name>\n" + body + "  </instrument>\n";
}

std::string layer(const std::string& file, double min, double max, double gain) {
    return "<layer><filename>" + file + "</filename><min>" + std::to_string(min) + "</min><max>" +
           std::to_string(max) + "</max><gain>" + std::to_string(gain) + "</gain></layer>";
}

std::vector<std::string> samplePaths(const KitPlan& plan) {
    std::vector<std::string> paths;
    for (const auto& c : plan.channels)
        paths.push_back(c.samplePath);
    return paths;
}

TEST_F(HydrogenKit, EachGenerationGivesTheSamePlan) {
    writeSample("kick.wav");
    writeSample("snares/snare.wav");
    const struct {
        const char* generation;
        std::string kick;
        std::string snare;
        const char* rootAttributes;
    } cases[] = {
        {"one file per instrument",
         "<volume>0.5</volume><pan_L>1</pan_L><pan_R>0.5</pan_R><filename>kick.wav</filename>",
         "<volume>1</volume><gain>0.8</gain><pan_L>1</pan_L><pan_R>1</pan_R>"
         "<filename>snares/snare.wav</filename>",
         ""},
        {"layers",
         "<volume>0.5</volume><pan_L>1</pan_L><pan_R>0.5</pan_R>" + layer("kick.wav", 0, 1, 1),
         "<volume>1</volume><gain>0.8</gain><pan_L>1</pan_L><pan_R>1</pan_R>" +
             layer("snares/snare.wav", 0, 1, 1),
         ""},
        {"layers in components",
         "<volume>0.5</volume><pan>-0.5</pan><instrumentComponent><component_id>0</component_id>"
         "<gain>1</gain>" +
             layer("kick.wav", 0, 1, 1) + "</instrumentComponent>",
         "<volume>1</volume><gain>0.8</gain><pan>0</pan><instrumentComponent><gain>1</gain>" +
             layer("snares/snare.wav", 0, 1, 1) + "</instrumentComponent>",
         " xmlns=\"http://www.hydrogen-music.org/drumkit\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.generation);
        const KitReading reading =
            readKit(instrument("Kick", c.kick) + instrument("Snare", c.snare), c.rootAttributes);
        ASSERT_EQ(reading.failure, KitReadFailure::none) << reading.message;
        const KitPlan& plan = reading.plan;
        EXPECT_EQ(plan.name, "Test Kit");
        ASSERT_EQ(plan.channels.size(), 2u);
        EXPECT_EQ(plan.channels[0].name, "Kick");
        EXPECT_EQ(plan.channels[0].samplePath, path("kick.wav"));
        EXPECT_DOUBLE_EQ(plan.channels[0].volume, 0.5);
        EXPECT_DOUBLE_EQ(plan.channels[0].pan, 0.75); // left of centre
        EXPECT_EQ(plan.channels[1].name, "Snare");
        EXPECT_EQ(plan.channels[1].samplePath, path("snares/snare.wav"));
        EXPECT_DOUBLE_EQ(plan.channels[1].volume, 0.8);
        EXPECT_DOUBLE_EQ(plan.channels[1].pan, 0.5);
        // Even a note about something skipped would be wrong here, since both samples exist and
        // play.
        EXPECT_TRUE(plan.leftOut.empty());
    }
}

TEST_F(HydrogenKit, PanOfEitherKind) {
    writeSample("s.wav");
    // The plug-in's pan runs from 1 (left) to 0 (right).
    const struct {
        const char* pan;
        double expected;
    } cases[] = {
        {"<pan_L>1</pan_L><pan_R>0</pan_R>", 1.0},
        {"<pan_L>0</pan_L><pan_R>1</pan_R>", 0.0},
        {"<pan_L>0.5</pan_L><pan_R>1</pan_R>", 0.25},
        {"<pan_L>0.8</pan_L><pan_R>0.8</pan_R>", 0.5},
        {"<pan>-1</pan>", 1.0},
        {"<pan>0.5</pan>", 0.25},
        {"", 0.5},
    };
    // The single pan runs from -1 to 1 and is turned round: (1 - 0.5) / 2 = 0.25. For a pair, 0.5
    // against 1 gives 0.25 and not its share of the sum, 0.5 / 1.5. Without any pan the channel is
    // centred.
    for (const auto& c : cases) {
        const KitReading reading =
            readKit(instrument("S", std::string(c.pan) + "<filename>s.wav</filename>"));
        ASSERT_EQ(reading.plan.channels.size(), 1u) << c.pan;
        EXPECT_DOUBLE_EQ(reading.plan.channels[0].pan, c.expected) << c.pan;
    }
}

TEST_F(HydrogenKit, TheLayerThatSoundsLoudestAtFullVelocity) {
    for (const char* f : {"soft.wav", "hard_quiet.wav", "hard_loud.wav", "mid.wav"})
        writeSample(f);
    // Neither the first, nor the loudest gain of a range below the top.
    const KitReading reading = readKit(instrument(
        "Snare", layer("soft.wav", 0, 0.3, 2.0) + layer("hard_quiet.wav", 0.6, 1, 0.7) +
                     layer("hard_loud.wav", 0.6, 1, 0.9) + layer("mid.wav", 0.3, 0.6, 1.5)));
    // Two layers reach velocity 1, with gains 0.7 and 0.9, and the louder is taken. The gains 2.0
    // and 1.5 are higher but belong to ranges that end at 0.3 and 0.6.
    ASSERT_EQ(reading.plan.channels.size(), 1u);
    EXPECT_EQ(reading.plan.channels[0].samplePath, path("hard_loud.wav"));
    // The gain of the chosen layer ends up in the channel's volume.
    EXPECT_DOUBLE_EQ(reading.plan.channels[0].volume, 0.9);
}

TEST_F(HydrogenKit, ALayerThatWillNotPlayGivesWayToTheNextAndNoneLeftLeavesItOut) {
    writeSample("kick_soft.wav");
    writeSample("snare.wav");
    // Written directly, because writeSample() writes a sound that is not silent.
    ASSERT_TRUE(writeSound(path("silent.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100,
                           std::vector<float>(64, 0.0f)));
    std::ofstream(path("notes.wav")) << "a text, not a sound";
    const KitReading reading = readKit(
        instrument("Kick", layer("kick_soft.wav", 0, 0.5, 1) + layer("kick_hard.wav", 0.5, 1, 1)) +
        instrument("Ghost", layer("gone.wav", 0, 1, 1)) +
        instrument("Quiet", layer("silent.wav", 0.5, 1, 1) + layer("notes.wav", 0, 0.5, 1)) +
        instrument("Snare", "<filename>snare.wav</filename>"));
    ASSERT_EQ(reading.failure, KitReadFailure::none);
    EXPECT_EQ(samplePaths(reading.plan),
              (std::vector<std::string>{path("kick_soft.wav"), path("snare.wav")}));
    // One line for the Kick, which still plays its softer layer; one for the Ghost, whose single
    // layer gives the reason and the result together; three for the Quiet, one for each layer and
    // one for the instrument.
    ASSERT_EQ(reading.plan.leftOut.size(), 5u);
    EXPECT_EQ(reading.plan.leftOut[0], "Kick: kick_hard.wav is missing");
    EXPECT_EQ(reading.plan.leftOut[1], "Ghost: left out, gone.wav is missing");
    EXPECT_EQ(reading.plan.leftOut[2], "Quiet: silent.wav holds only silence");
    // Just the start is compared: the reason after the last colon is not settled by this test.
    EXPECT_EQ(reading.plan.leftOut[3].rfind("Quiet: notes.wav cannot be read: ", 0), 0u)
        << reading.plan.leftOut[3];
    EXPECT_EQ(reading.plan.leftOut[4], "Quiet: left out, none of its samples will play");
}

TEST_F(HydrogenKit, MuteGroupsNumberedByFirstUseAndAFourthLeftOut) {
    writeSample("s.wav");
    std::string instruments;
    // The names come from the length of the text so far, which grows with each instrument, so no
    // two are alike.
    for (const int group : {7, -1, 2, 7, 5, 9, 2, 9})
        instruments += instrument("I" + std::to_string(instruments.size()),
                                  "<muteGroup>" + std::to_string(group) +
                                      "</muteGroup><filename>s.wav</filename>");
    const KitReading reading = readKit(instruments);
    std::vector<int> groups;
    for (const auto& c : reading.plan.channels)
        groups.push_back(c.muteGroup);
    // Group 7 is met first and becomes 1, then 2 becomes 2 and 5 becomes 3. Group 9 would be the
    // fourth, so its two instruments get 0, no group, like the one with -1, and each gets a line
    // in leftOut.
    EXPECT_EQ(groups, (std::vector<int>{1, 0, 2, 1, 3, 0, 2, 0}));
    ASSERT_EQ(reading.plan.leftOut.size(), 2u);
    for (const auto& line : reading.plan.leftOut)
        EXPECT_NE(line.find("mute group 9"), std::string::npos) << line;
}

TEST_F(HydrogenKit, RootsFromTheKitThenTheNamesThenTheChannel) {
    writeSample("a.wav");
    const auto kit = [](std::initializer_list<std::pair<const char*, int>> instruments) {
        std::string text;
        for (const auto& [name, note] : instruments)
            text += instrument(name, "<midiOutNote>" + std::to_string(note) +
                                         "</midiOutNote><filename>a.wav</filename>");
        return text;
    };
    // The kit's notes are used together or not at all. Kick and Tom Hi share 60, so Zap loses its
    // 62 as well: the names give 36, 50 and 41, and Zap, whose name says nothing, gets 36 + 2 =
    // 38. A note of 200 is above 127 and has the same effect on the Kick's valid 60.
    const struct {
        const char* rule;
        std::string instruments;
        std::vector<int> roots;
    } cases[] = {
        {"distinct kit notes", kit({{"Kick", 60}, {"Snare", 61}, {"Zap", 62}}), {60, 61, 62}},
        {"a shared note: names, else 36 + channel",
         kit({{"Kick", 60}, {"Tom Hi", 60}, {"Zap", 62}, {"Tom Low", 63}}),
         {36, 50, 38, 41}},
        {"a note out of range", kit({{"Kick", 60}, {"Snare", 200}}), {36, 38}},
    };
    for (const auto& c : cases) {
        std::vector<int> roots;
        // The loop runs over a member of a temporary. Binding the member directly keeps the whole
        // reading alive until the loop ends; a function returning a reference to it would not.
        for (const auto& ch : readKit(c.instruments).plan.channels)
            roots.push_back(ch.rootNote);
        EXPECT_EQ(roots, c.roots) << c.rule;
    }
}

TEST_F(HydrogenKit, NoMoreInstrumentsThanChannels) {
    writeSample("a.wav");
    std::string instruments;
    for (int i = 0; i < 50; ++i)
        instruments += instrument("I" + std::to_string(i), "<filename>a.wav</filename>");
    const KitReading reading = readKit(instruments);
    EXPECT_EQ(reading.plan.channels.size(), 48u);
    // I48 and I49 find no channel, and each is reported on a line of its own.
    ASSERT_EQ(reading.plan.leftOut.size(), 2u);
    EXPECT_NE(reading.plan.leftOut[0].find("I48"), std::string::npos);
}

TEST_F(HydrogenKit, FailuresNameTheFileAndWhatIsWrong) {
    const std::string file = path("drumkit.xml");
    const struct {
        const char* text; // nullptr: no file at all
        KitReadFailure failure;
        const char* said;
    } cases[] = {
        {nullptr, KitReadFailure::unreadable, "cannot be opened"},
        {"<drumkit_info>\n<name>x</name>\n<instrumentList>\n</drumkit_info>",
         KitReadFailure::damaged, "line 4"},
        {"<drumkit_info><name>x</nam></drumkit_info>", KitReadFailure::damaged, "line 1"},
        {"<song><name>x</name></song>", KitReadFailure::notKit, "drumkit_info"},
    };
    for (const auto& c : cases) {
        // Removed first, so that a case without text finds no file left by another case. Removing
        // a file that is not there is no error.
        fs::remove(file);
        if (c.text != nullptr) std::ofstream(file) << c.text;
        // The path of the file is given here, where readKit() gives the folder; the reader takes
        // both.
        const KitReading reading = readHydrogenKit(file);
        EXPECT_EQ(reading.failure, c.failure) << reading.message;
        EXPECT_NE(reading.message.find(file), std::string::npos) << reading.message;
        EXPECT_NE(reading.message.find(c.said), std::string::npos) << reading.message;
    }
}

// The kits Debian ships with the program, when they are installed here.
TEST(InstalledHydrogenKits, EachReadsWithoutFailure) {
    const fs::path kits = "/usr/share/hydrogen/data/drumkits";
    std::error_code error;
    // The test depends on what is installed, so without the folder it is skipped and does not
    // fail.
    if (!fs::is_directory(kits, error)) GTEST_SKIP() << kits << " is not there (hydrogen-data)";
    for (const auto& entry : fs::directory_iterator(kits)) {
        if (!fs::exists(entry.path() / "drumkit.xml")) continue;
        const KitReading reading = readHydrogenKit(entry.path().string());
        EXPECT_EQ(reading.failure, KitReadFailure::none) << reading.message;
        // A kit may lose instruments, but one that reads without failure has to keep at least one
        // channel.
        EXPECT_FALSE(reading.plan.channels.empty()) << entry.path();
        // Real kits leave slots empty and name files they do not ship: each such line
        // says which instrument and why.
        for (const auto& line : reading.plan.leftOut)
            EXPECT_NE(line.find(": "), std::string::npos) << entry.path() << ": " << line;
    }
}

} // namespace
