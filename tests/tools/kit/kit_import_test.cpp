// tbx-kit import as a user runs it: Hydrogen kits of each generation and folders of samples
// made into folders tbx-render plays at once, each channel sounding with the kit's names,
// notes and groups; kits that cannot be imported refused whole, nothing left behind.
#include "tests/support/packed_archive.h"
#include "tests/support/sound_files.h"
#include "tests/support/tool_runner.h"
#include "tests/tools/kit/kit_folder_checks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace tbx::testing;
namespace fs = std::filesystem;

namespace {

struct Sound {
    std::string name;
    std::string file;
    int format;
    int channels;
    int rate;
    // -1 stands for no group: such a sound is reported as "group -" and gets mute=0 in the kit
    // file.
    int muteGroup = -1;
    // Full scale is 1.0. A value above it, as 1.5 in a float file, makes the importer turn the
    // sound down to fit 16 bits or its like: 20 * log10(1.5) is about 3.5 dB.
    double amplitude = 0.5;
};

// The instruments of a Hydrogen kit in the XML of one of its three generations.
std::string hydrogenXml(int generation, const std::vector<Sound>& sounds) {
    // The names go into the XML unescaped, so a sound's name or file must not hold characters such
    // as & or <.
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<drumkit_info>\n"
                      " <name>Gen " +
                      std::to_string(generation) + "</name>\n <instrumentList>\n";
    for (const Sound& s : sounds) {
        // One layer over the whole velocity range, 0 to 1, so the sound is chosen however hard the
        // note is struck.
        const std::string layer = "<layer><filename>" + s.file +
                                  "</filename><min>0</min><max>1</max><gain>1</gain></layer>";
        xml += "  <instrument>\n   <name>" + s.name + "</name>\n   <muteGroup>" +
               std::to_string(s.muteGroup) + "</muteGroup>\n   ";
        // The generations differ in where the file name stands: directly in the instrument, in a
        // layer, or in a layer inside an instrumentComponent. Exactly one of the three is written
        // for generations 1 to 3; another number would give instruments with no sound.
        if (generation == 1) xml += "<filename>" + s.file + "</filename>";
        if (generation == 2) xml += layer;
        if (generation == 3)
            xml += "<instrumentComponent><component_id>0</component_id><gain>1</gain>" + layer +
                   "</instrumentComponent>";
        xml += "\n  </instrument>\n";
    }
    return xml + " </instrumentList>\n</drumkit_info>\n";
}

class KitImport : public KitFolderChecks {
  protected:
    // Takes the arguments by value because the subcommand is put in front of them before they are
    // handed on.
    ToolRun import(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), "import");
        return run(TBX_KIT_PATH, std::move(arguments));
    }

    // Makes the folder even for an empty list, which one test uses to get a bare folder. Each
    // sound lasts a fifth of a second, 8820 frames at 44100 Hz, well inside the half second a note
    // gets in the render. A failed ASSERT leaves this helper only; the calling test goes on with
    // the failure recorded.
    void writeSounds(const std::string& into, const std::vector<Sound>& sounds) const {
        fs::create_directories(path(into));
        for (const Sound& s : sounds)
            ASSERT_TRUE(writeSound(path(into + "/" + s.file), s.format, s.channels, s.rate,
                                   sines(s.channels, s.rate, s.rate / 5, 110.0, s.amplitude)))
                << s.file;
    }

    // The sounds go first because writeSounds creates the folder that drumkit.xml is then written
    // into.
    void writeHydrogenKit(const std::string& into, int generation,
                          const std::vector<Sound>& sounds) const {
        writeSounds(into, sounds);
        std::ofstream(path(into + "/drumkit.xml")) << hydrogenXml(generation, sounds);
    }
};

// Each entry takes its own way through the importer at 48 kHz: a lossless file to resample, a
// stereo AIFF, a 16-bit WAV that can be copied as it is, a float WAV past full scale, a 24-bit WAV
// and a lossy file. The two hats share the kit's group 4, which comes out as group 1, so the test
// sees groups being renumbered. The order here fixes the channel numbers expected below.
const std::vector<Sound> kKitSounds = {
    {"Kick", "kick.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 1, 44100},
    {"Snare", "snare.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2, 48000},
    {"Hat Closed", "hh closed.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 48000, 4},
    {"Hat Open", "hh_open.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 48000, 4, 1.5},
    {"Low Tom", "tom-lo.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1, 48000},
    {"High Tom", "tom-hi.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 48000},
};

// The same sounds go through all three XML layouts and must give the same report, apart from the
// generation's number in the kit name and paths.
TEST_F(KitImport, EachHydrogenGenerationBecomesAKitThatPlaysAtOnce) {
    for (const int generation : {1, 2, 3}) {
        SCOPED_TRACE("generation " + std::to_string(generation));
        const std::string source = "gen" + std::to_string(generation);
        const std::string out = source + "-kit";
        writeHydrogenKit(source, generation, kKitSounds);
        const ToolRun r = import({path(source), "-o", path(out), "--rate", "48000"});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> lines = linesOf(r.out);
        // Six channel lines and the closing summary. Being an ASSERT, it also guards the indexing
        // of lines below.
        ASSERT_EQ(lines.size(), 7u) << r.out;
        const struct {
            const char* says;
            const char* done;
        } expected[] = {
            {" 1  Kick              note  36  group -  out master   01 Kick.wav: ",
             "converted from 24-bit FLAC at 44.1 kHz, resampled to 48 kHz"},
            {" 2  Snare             note  38  group -  out master   02 Snare.wav: ",
             "converted from 16-bit AIFF at 48 kHz"},
            {" 3  Hat Closed        note  42  group 1  out master   03 Hat Closed.wav: ", "copied"},
            {" 4  Hat Open          note  46  group 1  out master   04 Hat Open.wav: ",
             "converted from 32-bit float WAV at 48 kHz, attenuated by 3.5 dB"},
            {" 5  Low Tom           note  41  group -  out master   05 Low Tom.wav: ",
             "converted from 24-bit WAV at 48 kHz"},
            {" 6  High Tom          note  50  group -  out master   06 High Tom.wav: ",
             "converted from Ogg Vorbis at 48 kHz"},
        };
        for (std::size_t i = 0; i < std::size(expected); ++i)
            EXPECT_EQ(lines[i], std::string(expected[i].says) + expected[i].done);
        EXPECT_EQ(lines[6], path(out) + ": Gen " + std::to_string(generation) +
                                ", 6 channels, with kit.txt and kit.fxb; nothing left out");

        // What the kit file says of each channel, names cut to the plug-in's 8 characters.
        const std::string kitText = fileText(path(out + "/kit.txt"));
        // A longer name keeps seven characters and a tilde, so "Hat Closed" becomes "Hat Clo~"; it
        // is quoted because of its space, while Kick needs no quotes. The line breaks at both ends
        // make each match a whole line of the kit file, so an extra or missing field fails.
        for (const char* line : {"\n3 \"03 Hat Closed.wav\" volume=1 pan=0.5 mute=1 out=0 fwd=42 "
                                 "label=\"Hat Clo~\"\n",
                                 "\n1 \"01 Kick.wav\" volume=1 pan=0.5 mute=0 out=0 fwd=36 "
                                 "label=Kick\n"})
            EXPECT_NE(kitText.find(line), std::string::npos) << kitText;
        // The hat turned down to fit is turned up again at the mix.
        EXPECT_NE(kitText.find("\n4 \"04 Hat Open.wav\" volume=1.5"), std::string::npos) << kitText;
        expectEveryChannelSounds(out);
        expectTheBankPlaysAsTheKitFile(out);
        EXPECT_EQ(readSoundBack(path(out + "/03 Hat Closed.wav")).info.samplerate, 48000);
        // A copied file must match its source byte for byte, header included, not just sound the
        // same.
        EXPECT_EQ(fileText(path(out + "/03 Hat Closed.wav")),
                  fileText(path(source + "/hh closed.wav")));
    }
    // The kits are as they were, and nothing but them and the new folders is here.
    EXPECT_EQ(filesLeft(), (std::vector<std::string>{"gen1", "gen1-kit", "gen2", "gen2-kit", "gen3",
                                                     "gen3-kit"}));
}

TEST_F(KitImport, ASoundPannedInTheKitComesOutOnItsSide) {
    // The names are left empty because writeSounds uses the file names alone; the instrument names
    // come from the XML written below.
    writeSounds("kit", {{"", "left.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 48000},
                        {"", "right.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 48000}});
    // Both generations' ways: a position, and the older levels of each side.
    std::ofstream(path("kit/drumkit.xml"))
        << "<drumkit_info><name>Sides</name><instrumentList>"
           "<instrument><name>Left</name><pan>-1</pan><filename>left.wav</filename></instrument>"
           "<instrument><name>Right</name><pan_L>0</pan_L><pan_R>1</pan_R>"
           "<filename>right.wav</filename></instrument></instrumentList></drumkit_info>";
    ASSERT_EQ(import({path("kit"), "-o", path("out")}).status, 0);
    const std::vector<KitLine> lines = kitLines("out");
    ASSERT_EQ(lines.size(), 2u);
    // Each channel is rendered alone, from a MIDI file with a single note, so nothing from the
    // other side can leak into the peaks. One note gives a render of 0.5 + 0.5 = 1 second.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].text);
        const std::string midi = notesFile("out", {lines[i]});
        ASSERT_EQ(renderKit({"--kit", path("out/kit.txt")}, midi, path("side.wav"), 1).status, 0);
        const ReadBack sound = readSoundBack(path("side.wav"));
        float peaks[2] = {};
        // The values are interleaved, left at even places and right at odd ones, so v % 2 picks
        // the side.
        for (std::size_t v = 0; v < sound.values.size(); ++v)
            peaks[v % 2] = std::max(peaks[v % 2], std::abs(sound.values[v]));
        const std::size_t loud = i == 0 ? 0 : 1;
        EXPECT_GT(peaks[loud], 0.1f);
        // A hard pan must leave the other side at exactly zero, not merely quiet.
        EXPECT_EQ(peaks[1 - loud], 0.0f);
    }
}

// Without a drumkit.xml the files' own names supply channel names, notes and order, and only
// channels 45 to 48 are free for them.
TEST_F(KitImport, AFolderOfSamplesInNameOrderFromAGivenChannel) {
    // The order here differs from the expected one on purpose of the check: sorting must ignore
    // case, putting Kick between clap and snare, and compare numbers by value, putting tom 2
    // before tom 10. The upper-case AIFF extension must still count as a sound, and the dot file
    // must be passed over.
    const std::vector<Sound> sounds = {
        {"", "tom 10.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100},
        {"", "Kick.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 44100},
        {"", "tom 2.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100},
        {"", "snare.AIFF", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2, 44100},
        {"", ".hidden.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100},
        {"", "clap.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100},
    };
    writeSounds("samples", sounds);
    ASSERT_TRUE(writeSound(path("samples/silence.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100,
                           std::vector<float>(4410, 0.0f)));
    // Neither this file nor .hidden.wav may show up in the report, not even among what was left
    // out.
    std::ofstream(path("samples/readme.txt")) << "not a sound";
    const ToolRun r = import({path("samples"), "-o", path("kit"), "--channel-from", "45"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = linesOf(r.out);
    // Four channels, the summary, and two notes on what was left out.
    ASSERT_EQ(lines.size(), 7u) << r.out;
    // The first 34 characters end inside the word "group", so this compares number, name and note
    // and leaves the rest of the line open.
    EXPECT_EQ(lines[0].substr(0, 34), "45  clap              note  39  gr");
    EXPECT_EQ(lines[1].substr(0, 34), "46  Kick              note  36  gr");
    // silence.wav sorts between Kick and snare but takes no channel: snare follows directly on 47.
    // That is why tom 2 still fits on 48 and tom 10 is the one that does not.
    EXPECT_EQ(lines[2].substr(0, 34), "47  snare             note  38  gr");
    EXPECT_EQ(lines[3].substr(0, 34), "48  tom 2             note  41  gr");
    EXPECT_EQ(lines[4], path("kit") + ": samples, 4 channels, with kit.txt and kit.fxb; left out:");
    EXPECT_EQ(lines[5], "  silence.wav: left out, it holds only silence");
    EXPECT_EQ(lines[6], "  tom 10: left out, no channel is left after 48");
    expectEveryChannelSounds("kit");
    expectTheBankPlaysAsTheKitFile("kit");
}

// A layer that is missing or unreadable costs an instrument only that layer, as long as another
// one plays; an instrument with nothing left to play is dropped, and the others are still imported
// with exit status 0.
TEST_F(KitImport, LayersThatWillNotPlayGiveWayAndTheImportGoesOn) {
    writeSounds("kit", {{"", "soft.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100},
                        {"", "snare.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100}});
    ASSERT_TRUE(writeSound(path("kit/empty.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 44100,
                           std::vector<float>(4410, 0.0f)));
    // It starts like a WAV but has no valid structure, so the file is found and then fails on
    // reading, unlike hard.wav, which is never written.
    std::ofstream(path("kit/broken.wav")) << "RIFF, but no sound";
    std::ofstream(path("kit/drumkit.xml"))
        << "<drumkit_info><name>Rough</name><instrumentList>"
           "<instrument><name>Kick</name>"
           "<layer><filename>hard.wav</filename><min>0.5</min><max>1</max></layer>"
           "<layer><filename>broken.wav</filename><min>0.5</min><max>1</max></layer>"
           "<layer><filename>soft.wav</filename><min>0</min><max>0.5</max></layer></instrument>"
           "<instrument><name>Cowbell</name><filename>misc_Cowbell.flac</filename></instrument>"
           "<instrument><name>17</name><filename>empty.flac</filename></instrument>"
           "<instrument><name>Snare</name><filename>snare.wav</filename></instrument>"
           "</instrumentList></drumkit_info>";
    // The kit is named by its drumkit.xml here instead of its folder; both are accepted. With no
    // --rate the 44.1 kHz files keep their rate and can be copied.
    const ToolRun r = import({path("kit/drumkit.xml"), "-o", path("out")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = linesOf(r.out);
    // Two channels, the summary at index 2, and four notes.
    ASSERT_EQ(lines.size(), 7u) << r.out;
    EXPECT_NE(lines[0].find("01 Kick.wav: copied"), std::string::npos) << lines[0];
    // Snare is fourth in the XML but gets channel 2, since the dropped instruments use up no
    // numbers.
    EXPECT_NE(lines[1].find("02 Snare.wav: copied"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[3], "  Kick: hard.wav is missing");
    // Searching backwards from position 0 can match only at the start of the line. The reader's
    // own reason after the colon is left open.
    EXPECT_EQ(lines[4].rfind("  Kick: broken.wav cannot be read: ", 0), 0u) << lines[4];
    EXPECT_EQ(lines[5], "  Cowbell: left out, misc_Cowbell.flac is missing");
    EXPECT_EQ(lines[6], "  17: left out, empty.flac holds only silence");
    // Kick must hold the last of its three layers, the only one that could be read.
    EXPECT_EQ(fileText(path("out/01 Kick.wav")), fileText(path("kit/soft.wav")));
    expectEveryChannelSounds("out");
}

TEST_F(KitImport, AKitThatCannotBeImportedIsRefusedWithExit2AndNothingWritten) {
    // A kit that would import cleanly, so the cases using it can fail only on their output folder
    // or options.
    writeHydrogenKit("good", 2, {kKitSounds[0]});
    fs::create_directories(path("damaged"));
    std::ofstream(path("damaged/drumkit.xml")) << "<drumkit_info><name>x</nam></drumkit_info>";
    // With no sounds listed this just makes the folder; the silent file is added next.
    writeSounds("quiet", {});
    ASSERT_TRUE(writeSound(path("quiet/a.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100,
                           std::vector<float>(100, 0.0f)));
    fs::create_directories(path("texts"));
    std::ofstream(path("texts/notes.txt")) << "no sound";
    fs::create_directories(path("old"));
    std::ofstream(path("old/keep.wav")) << "an older kit";
    // Taken after the set-up, so each case can be held against the same listing.
    const auto before = filesLeft();
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {"damaged XML",
         {path("damaged"), "-o", path("kit")},
         path("damaged/drumkit.xml") + ": damaged XML at line 1: "},
        {"no such kit", {path("gone"), "-o", path("kit")}, path("gone") + ": no such file"},
        {"only silence",
         {path("quiet"), "-o", path("kit")},
         path("quiet") + ": none of the kit's sounds will play"},
        {"no sound files",
         {path("texts"), "-o", path("kit")},
         path("texts") + ": holds no sound files"},
        {"an existing folder",
         {path("good"), "-o", path("old")},
         path("old") + ": already exists; give --force to replace it"},
        {"the kit itself",
         {path("good"), "-o", path("good"), "--force"},
         path("good") + ": -o holds the kit"},
        {"two kits", {path("good"), path("quiet"), "-o", path("kit")}, "one kit at a time"},
        {"a channel past 48",
         {path("good"), "-o", path("kit"), "--channel-from", "49"},
         "--channel-from 49: give a channel from 1 to 48"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun r = import(c.arguments);
        EXPECT_EQ(r.status, 2);
        // The message is matched from the program's name onward but may run on, so a case can stop
        // before details such as the XML parser's wording.
        EXPECT_NE(r.err.find("tbx-kit: " + c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(filesLeft(), before);
        // The listing shows names only, so the older kit's content is checked on its own.
        EXPECT_EQ(fileText(path("old/keep.wav")), "an older kit");
    }
}

// Packs a kit whose XML points at a file outside the archive, and a second archive with an entry
// that climbs out of its folder. The first is imported without the outside layer; the second is
// refused whole.
TEST_F(KitImport, AnArchivedKitIsUnpackedPrivatelyAndMayNameOnlyItsOwnSamples) {
    writeHydrogenKit("made", 3, {kKitSounds[0], kKitSounds[1]});
    ASSERT_TRUE(writeSound(path("outside.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100,
                           sines(1, 44100, 4410, 110.0, 0.5)));
    // The snare's first layer names a file beside the archive, its second its own.
    std::string xml = fileText(path("made/drumkit.xml"));
    const std::string snare = "<filename>snare.aiff</filename>";
    // The replacement closes the first layer early and opens a second, which takes over the min,
    // max, gain and closing tag that followed the original file name. The XML stays well formed,
    // with two layers where there was one.
    xml.replace(xml.find(snare), snare.size(),
                "<filename>../outside.wav</filename><min>0</min><max>1</max><gain>2</gain>"
                "</layer><layer><filename>snare.aiff</filename>");
    // Reads the samples from the made folder at each call, so both archives have to be built
    // before that folder is removed.
    const auto entries = [&](const std::string& top, const std::string& kitXml) {
        return std::vector<Entry>{tbx::testing::folder(top), file(top + "/drumkit.xml", kitXml),
                                  file(top + "/kick.flac", fileText(path("made/kick.flac"))),
                                  file(top + "/snare.aiff", fileText(path("made/snare.aiff")))};
    };
    ASSERT_TRUE(writePacked(path("Gen.h2drumkit"), entries("Gen 3", xml), false));
    auto hostile = entries("Gen 3", xml);
    // From inside the top folder, two steps up lead out of the place the archive is unpacked to.
    hostile.push_back(file("Gen 3/../../escaped.wav", "RIFF"));
    ASSERT_TRUE(writePacked(path("hostile.h2drumkit"), hostile, false));
    // With the loose files gone, the sounds can come only from the archive.
    fs::remove_all(path("made"));
    // The tool's private folders go here, to be seen.
    fs::create_directory(path("tmp"));
    // Set before the tool is started so that it inherits the variable.
    setenv("TMPDIR", path("tmp").c_str(), 1);

    const ToolRun r = import({path("Gen.h2drumkit"), "-o", path("kit")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = linesOf(r.out);
    // Two channels, the summary, and the note on the layer that was turned down.
    ASSERT_EQ(lines.size(), 4u) << r.out;
    EXPECT_NE(lines[1].find("02 Snare.wav: converted from 16-bit AIFF"), std::string::npos)
        << lines[1];
    // outside.wav does exist and would play, so it is turned down for its place and not for being
    // missing.
    EXPECT_EQ(lines[3], "  Snare: ../outside.wav lies outside the kit's archive");
    expectEveryChannelSounds("kit");
    // The unpacked copy must be gone after a successful import; the same is checked after the
    // refusal below.
    EXPECT_TRUE(fs::is_empty(path("tmp")));

    const ToolRun refused = import({path("hostile.h2drumkit"), "-o", path("kit2")});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("tbx-kit: " + path("hostile.h2drumkit") +
                               ": entry \"Gen 3/../../escaped.wav\" has \"..\" in its path"),
              std::string::npos)
        << refused.err;
    EXPECT_TRUE(fs::is_empty(path("tmp")));
    // Two places a stray entry could land are looked at: the scratch folder and the folder above
    // it.
    EXPECT_FALSE(fs::exists(path("escaped.wav")));
    EXPECT_FALSE(fs::exists(folder.parent_path() / "escaped.wav"));
    EXPECT_EQ(filesLeft(), (std::vector<std::string>{"Gen.h2drumkit", "hostile.h2drumkit", "kit",
                                                     "outside.wav", "tmp"}));
    // The environment belongs to the whole test process, and later tests must not point at this
    // scratch folder.
    unsetenv("TMPDIR");
}

TEST_F(KitImport, AnImportStoppedBySignalLeavesNothing) {
    // Enough long sounds that the import is still converting when the signal comes.
    std::vector<Sound> sounds;
    // 48 sounds fill every channel the tool offers. They are stereo at 44.1 kHz and the import
    // asks for 96 kHz, so each needs resampling, which keeps the tool busy.
    for (int i = 0; i < 48; ++i)
        sounds.push_back({"Tom " + std::to_string(i), "t" + std::to_string(i) + ".flac",
                          SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 2, 44100});
    writeHydrogenKit("big", 2, sounds);
    // The second round relies on the first leaving no kit folder: without --force an existing one
    // would be refused before any converting began.
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const pid_t tool =
            start(TBX_KIT_PATH, {"import", path("big"), "-o", path("kit"), "--rate", "96000"});
        ASSERT_GT(tool, 0);
        // Once the first file is written beside the folder's name.
        bool converting = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // A signal sent too early would prove nothing about cleaning up, so the loop waits until a
        // partial folder holds something. It looks again every 100 microseconds or so, to catch
        // the import early, and gives up after 30 seconds.
        while (!converting && std::chrono::steady_clock::now() < deadline) {
            for (const auto& entry : fs::directory_iterator(folder))
                if (entry.path().filename().string().starts_with(".kit.partial") &&
                    !fs::is_empty(entry.path()))
                    converting = true;
            if (!converting) usleep(100);
        }
        ASSERT_TRUE(converting);
        ::kill(tool, signal);
        const ToolRun r = finish(tool);
        // Both signals give the same status, 130, although the shell's custom of 128 plus the
        // signal number would make SIGTERM 143.
        EXPECT_EQ(r.status, 130);
        EXPECT_EQ(r.err, "tbx-kit: interrupted; nothing was written\n");
        // Neither the finished folder nor the hidden partial one may remain.
        EXPECT_EQ(filesLeft(), std::vector<std::string>{"big"});
    }
}

} // namespace
