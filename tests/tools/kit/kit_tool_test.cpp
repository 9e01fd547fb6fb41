// tbx-kit convert as a user runs it: a line a file, the folder made whole or not at all,
// and the inputs never touched.
#include "tests/support/sound_files.h"
#include "tests/support/tool_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace tbx::testing;
namespace fs = std::filesystem;

namespace {

// Runs the convert command on a small set of files made afresh for each test: a FLAC to convert, a
// WAV that can be copied, and a text posing as a WAV. Tests compare the tool's exit status and
// messages, then list the output folder and the scratch folder around it, which shows both what
// was made and whether anything was left behind. Refusals must leave inputs and older folders as
// they were.
class KitTool : public ToolFolder {
  protected:
    void SetUp() override {
        ToolFolder::SetUp();
        ASSERT_TRUE(writeSound(path("kick.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 1, 44100,
                               sines(1, 44100, 4000, 60.0, 0.9)));
        ASSERT_TRUE(writeSound(path("snare.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100,
                               sines(2, 44100, 4000, 200.0, 0.5)));
        // The name says sound but the content does not, so a refusal has to come from reading the
        // file and not from its extension.
        std::ofstream(path("notes.wav")) << "a text, not a sound";
    }

    // Puts the subcommand in front, so tests list just the files and options.
    ToolRun kit(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), "convert");
        return run(TBX_KIT_PATH, std::move(arguments));
    }

    // Sorted because directory iteration has no set order and the tests compare whole lists.
    std::vector<std::string> namesIn(const std::string& name) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(path(name)))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(KitTool, ConvertsEachFileIntoANewFolderSayingWhatWasDone) {
    const ToolRun r = kit({path("kick.flac"), path("snare.wav"), "-o", path("kit")});
    ASSERT_EQ(r.status, 0) << r.err;
    // The whole output is compared, so an extra line would fail too. Without --rate the FLAC stays
    // at 44.1 kHz and the 16-bit WAV needs no conversion.
    EXPECT_EQ(r.out, path("kick.flac") + ": converted from 24-bit FLAC at 44.1 kHz, as kick.wav\n" +
                         path("snare.wav") + ": copied, as snare.wav\n" + path("kit") +
                         ": 2 files; nothing left out\n");
    EXPECT_EQ(namesIn("kit"), (std::vector<std::string>{"kick.wav", "snare.wav"}));
    EXPECT_EQ(fileText(path("kit/snare.wav")), fileText(path("snare.wav")));
    // Nothing beside the folder but the inputs: no partial folder is left.
    EXPECT_EQ(filesLeft(),
              (std::vector<std::string>{"kick.flac", "kit", "notes.wav", "snare.wav"}));
}

TEST_F(KitTool, RateResamplesEveryFileAndAClashingNameIsLeftOut) {
    ASSERT_TRUE(writeSound(path("other"), SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 44100,
                           sines(1, 44100, 100, 60.0, 0.5)));
    fs::create_directory(path("more"));
    // snare.flac would become snare.wav, the name already taken by the first input. The file given
    // first keeps the name; the later one is left out and the run still succeeds.
    fs::copy_file(path("kick.flac"), path("more/snare.flac"));
    const ToolRun r =
        kit({path("snare.wav"), path("more/snare.flac"), "--rate", "48000", "-o", path("kit")});
    ASSERT_EQ(r.status, 0) << r.err;
    // The same 16-bit WAV that is copied elsewhere must be converted here, because its rate
    // changes.
    EXPECT_EQ(r.out, path("snare.wav") +
                         ": converted from 16-bit WAV at 44.1 kHz, resampled to 48 kHz, as "
                         "snare.wav\n" +
                         path("kit") + ": 1 file; left out:\n  " + path("more/snare.flac") +
                         " (its name snare.wav is " + path("snare.wav") + "'s)\n");
    EXPECT_EQ(readSoundBack(path("kit/snare.wav")).info.samplerate, 48000);
}

// The first case puts a good file before the bad one: one unusable input refuses the whole run,
// and the good file must not be written either. The last cases aim --force at a folder that holds
// an input, once spelled differently, where replacing it would destroy the source.
TEST_F(KitTool, BadInputIsRefusedWithExit2AndNothingWritten) {
    fs::create_directory(path("old"));
    std::ofstream(path("old/keep.wav")) << "an older kit";
    fs::create_directory(path("samples"));
    fs::copy_file(path("snare.wav"), path("samples/snare.wav"));
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {"a file that is no sound",
         {path("kick.flac"), path("notes.wav"), "-o", path("kit")},
         path("notes.wav") + ": is no sound file libsndfile reads"},
        {"a missing file", {path("gone.wav"), "-o", path("kit")}, path("gone.wav") + ": "},
        {"a folder as input",
         {path("samples"), "-o", path("kit")},
         path("samples") + ": is a folder"},
        {"an existing folder",
         {path("kick.flac"), "-o", path("old")},
         path("old") + ": already exists; give --force to replace it"},
        {"the output is an input",
         {path("kick.flac"), "-o", path("kick.flac"), "--force"},
         path("kick.flac") + ": -o is not a folder"},
        {"the folder holds an input",
         {path("samples/snare.wav"), "-o", path("samples"), "--force"},
         path("samples") + ": -o holds the input " + path("samples/snare.wav")},
        {"the folder holds an input, another spelling",
         {path("samples/../samples/snare.wav"), "-o", path("samples/"), "--force"},
         path("samples/") + ": -o holds the input"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun r = kit(c.arguments);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("tbx-kit: " + c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        // The full listing also rules out a partial folder left beside the others.
        EXPECT_EQ(filesLeft(), (std::vector<std::string>{"kick.flac", "notes.wav", "old", "samples",
                                                         "snare.wav"}));
        EXPECT_EQ(fileText(path("old/keep.wav")), "an older kit");
        // The scratch listing shows only the folder's name, so its content is checked separately:
        // the input that --force put at risk must still be there, unchanged.
        EXPECT_EQ(namesIn("samples"), std::vector<std::string>{"snare.wav"});
        EXPECT_EQ(fileText(path("samples/snare.wav")), fileText(path("snare.wav")));
    }
}

TEST_F(KitTool, ForceReplacesAnExistingFolderWhole) {
    fs::create_directory(path("kit"));
    std::ofstream(path("kit/old.wav")) << "an older kit";
    const ToolRun r = kit({path("kick.flac"), "-o", path("kit"), "--force"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The older file must be gone: --force replaces the folder and does not merge into it.
    EXPECT_EQ(namesIn("kit"), std::vector<std::string>{"kick.wav"});
    EXPECT_EQ(filesLeft(),
              (std::vector<std::string>{"kick.flac", "kit", "notes.wav", "snare.wav"}));
}

// In turn: no output folder, no input, a rate that is no number, a rate of 100 that is out of
// range, and an unknown option.
TEST_F(KitTool, CommandLineMistakesAreRefusedWithExit2) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{path("kick.flac")},
          {"-o", path("kit")},
          {path("kick.flac"), "-o", path("kit"), "--rate", "fast"},
          {path("kick.flac"), "-o", path("kit"), "--rate", "100"},
          {path("kick.flac"), "-o", path("kit"), "--loud"}}) {
        const ToolRun r = kit(arguments);
        // The last argument tells the failing case apart in the message.
        EXPECT_EQ(r.status, 2) << arguments.back();
        // These mistakes are answered with the usage line, unlike bad inputs, which get a message
        // naming the file.
        EXPECT_NE(r.err.find("tbx-kit convert FILE..."), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(path("kit")));
    }
}

} // namespace
