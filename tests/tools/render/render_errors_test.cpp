// Bad input of every kind: one message naming the file and the problem, exit
// status 2, and nothing left under the output's name.
#include "examples/generator/sound_file_writer.h"
#include "programs/parameter_index.h"
#include "tests/support/tool_runner.h"
#include "tests/support/wav_bytes.h"
#include "tests/tools/render/midi_bytes.h"
#include "tools/render/fxb_bank.h"

#include <gtest/gtest.h>

#include <sndfile.h>
#include <sys/stat.h>

#include <string>
#include <vector>

using namespace tbx::testing;
using tbx::kitgen::encodeMidiFile;
using tbx::kitgen::writeBytes;
using tbx::kitgen::writeWav;

namespace {

class RenderErrors : public ToolFolder {
  protected:
    void SetUp() override {
        ToolFolder::SetUp();
        ASSERT_TRUE(writeWav(path("kick.wav"), std::vector<int16_t>(100, 1000), 1, 16, 44100));
        put("kit.txt", "1 kick.wav\n");
        ASSERT_TRUE(writeBytes(path("song.mid"), encodeMidiFile(0, 480, {{{0, {0x90, 36, 100}}}})));
        put("notes.txt", "these are not notes\n");
        // A float WAV, which the plug-in does not play.
        SF_INFO info{0, 44100, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 0, 0};
        SNDFILE* file = sf_open(path("float.wav").c_str(), SFM_WRITE, &info);
        ASSERT_NE(file, nullptr);
        float values[10] = {0.5f};
        sf_writef_float(file, values, 10);
        sf_close(file);
        // A bank saved from the kit, then a copy made for another plug-in and a cut one.
        ASSERT_EQ(render({"--kit", path("kit.txt"), "--save-bank", path("kit.fxb")}).status, 0);
        const std::string bank = fileText(path("kit.fxb"));
        tbx::render::ParameterBank foreign =
            tbx::render::decodeBank(std::vector<uint8_t>(bank.begin(), bank.end()));
        foreign.pluginId = 0x4B617273; // 'Kars'
        ASSERT_TRUE(writeBytes(path("foreign.fxb"), tbx::render::encodeBank(foreign)));
        put("short.fxb", bank.substr(0, bank.size() / 2));
        ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    }

    void put(const std::string& name, const std::string& text) {
        ASSERT_TRUE(writeBytes(path(name), std::vector<uint8_t>(text.begin(), text.end())));
    }
};

struct BadRun {
    const char* what;
    std::vector<std::string> arguments; // "@" stands for the test's folder
    std::string message;                // "@" as well
};

TEST_F(RenderErrors, EachBadInputEndsWithOneMessageAndStatusTwo) {
    put("bad-line.txt", "1 kick.wav\n2 kick.wav pan=2\n");
    put("missing.txt", "# kit\n3 nowhere.wav\n");
    put("float-kit.txt", "4 float.wav\n");
    put("pipe-kit.txt", "6 pipe\n");
    // Two files other readers take and the plug-in's own does not: a data chunk that
    // promises more than the file holds, and the data before the format.
    const Bytes values = values16(std::vector<int16_t>(100, 500));
    const Bytes cut = riff("WAVE", {fmt(1, 1, 44100, 16), chunkClaiming("data", 2000, values)});
    ASSERT_TRUE(writeBytes(path("cut.wav"), cut));
    ASSERT_TRUE(writeBytes(path("backwards.wav"),
                           riff("WAVE", {chunk("data", values), fmt(1, 1, 44100, 16)})));
    put("cut-kit.txt", "2 cut.wav\n");
    put("backwards-kit.txt", "1 kick.wav\n3 backwards.wav\n");
    // Banks whose samples the plug-in would not find or not load: an id this registry
    // never gave out, a file gone since, a file damaged since.
    const std::string saved = fileText(path("kit.fxb"));
    tbx::render::ParameterBank unknown =
        tbx::render::decodeBank(std::vector<uint8_t>(saved.begin(), saved.end()));
    unknown.programs[static_cast<std::size_t>(unknown.currentProgram)]
        .values[tbx::paramIndex(tbx::kParamSampleId, 0)] = 999.0f;
    ASSERT_TRUE(writeBytes(path("unknown.fxb"), tbx::render::encodeBank(unknown)));
    ASSERT_TRUE(writeWav(path("gone.wav"), std::vector<int16_t>(50, 1), 1, 16, 44100));
    ASSERT_TRUE(writeWav(path("later.wav"), std::vector<int16_t>(50, 1), 1, 16, 44100));
    put("gone-kit.txt", "5 gone.wav\n");
    put("later-kit.txt", "1 kick.wav\n7 later.wav\n");
    ASSERT_EQ(render({"--kit", path("gone-kit.txt"), "--save-bank", path("gone.fxb")}).status, 0);
    ASSERT_EQ(render({"--kit", path("later-kit.txt"), "--save-bank", path("later.fxb")}).status, 0);
    std::filesystem::remove(path("gone.wav"));
    ASSERT_TRUE(writeBytes(path("later.wav"), cut));
    // 1 tick a quarter at 120 BPM and the longest delta: the last note lies years away.
    ASSERT_TRUE(writeBytes(
        path("years.mid"),
        midiHeader(0, 1, 1) + midiTrack(Bytes{0xFF, 0xFF, 0xFF, 0x7F, 0x90, 36, 1} + kEndOfTrack)));
    const std::vector<BadRun> cases = {
        {"missing MIDI file",
         {"--kit", "@/kit.txt", "--midi", "@/none.mid", "-o", "@/out.wav"},
         "@/none.mid: cannot be opened: No such file or directory"},
        {"MIDI file that is not one",
         {"--kit", "@/kit.txt", "--midi", "@/notes.txt", "-o", "@/out.wav"},
         "@/notes.txt: is not a Standard MIDI File (no MThd header)"},
        {"kit line that does not parse",
         {"--kit", "@/bad-line.txt", "--midi", "@/song.mid", "-o", "@/out.wav"},
         "@/bad-line.txt:2: pan=2 is not a number from 0 to 1"},
        {"missing kit file",
         {"--kit", "@/none.txt", "--midi", "@/song.mid", "-o", "@/out.wav"},
         "@/none.txt: cannot be opened: No such file or directory"},
        {"missing sample",
         {"--kit", "@/missing.txt", "--midi", "@/song.mid", "-o", "@/out.wav"},
         "@/missing.txt:2: nowhere.wav: no such file"},
        {"sample the plug-in cannot play",
         {"--kit", "@/float-kit.txt", "--midi", "@/song.mid", "-o", "@/out.wav"},
         "@/float-kit.txt:1: float.wav: the plug-in's reader refuses it: Wrong file format"},
        {"sample whose data chunk is cut short",
         {"--kit", "@/cut-kit.txt", "--midi", "@/song.mid", "-o", "@/out.wav"},
         "@/cut-kit.txt:1: cut.wav: the plug-in's reader refuses it: File seems corrupt"},
        {"sample with its data before its format",
         {"--kit", "@/backwards-kit.txt", "--midi", "@/song.mid", "-o", "@/out.wav"},
         "@/backwards-kit.txt:2: backwards.wav: the plug-in's reader refuses it: File seems "
         "corrupt"},
        {"sample that is a pipe",
         {"--kit", "@/pipe-kit.txt", "--midi", "@/song.mid", "-o", "@/out.wav"},
         "@/pipe-kit.txt:1: pipe: is not a regular file"},
        {"song longer than a day",
         {"--kit", "@/kit.txt", "--midi", "@/years.mid", "-o", "@/out.wav"},
         "@/years.mid: its last event comes 37282.7 hours in; at most 24 hours are rendered"},
        {"unwritable output",
         {"--kit", "@/kit.txt", "--midi", "@/song.mid", "-o", "@/no/such/dir/out.wav"},
         "@/no/such/dir/out.wav: cannot be written: No such file or directory"},
        {"output that is a folder",
         {"--kit", "@/kit.txt", "--midi", "@/song.mid", "-o", "@"},
         "@: is a folder"},
        {"bank of another plug-in",
         {"--bank", "@/foreign.fxb", "--midi", "@/song.mid", "-o", "@/out.wav"},
         "@/foreign.fxb: was saved from another plug-in (id 'Kars', this one is 'TbRx')"},
        {"bank naming a sample id the registry does not know",
         {"--bank", "@/unknown.fxb", "--midi", "@/song.mid", "-o", "@/out.wav"},
         "@/unknown.fxb: channel 1: sample id 999 is not in this machine's sample path registry"},
        {"bank whose sample file is gone",
         {"--bank", "@/gone.fxb", "--midi", "@/song.mid", "-o", "@/out.wav"},
         "@/gone.fxb: channel 5: @/gone.wav: no such file"},
        {"bank whose sample the plug-in's reader refuses",
         {"--bank", "@/later.fxb", "--save-bank", "@/again.fxb"},
         "@/later.fxb: channel 7: @/later.wav: the plug-in's reader refuses it: File seems "
         "corrupt"},
        {"bank cut short",
         {"--bank", "@/short.fxb", "--midi", "@/song.mid", "-o", "@/out.wav"},
         "@/short.fxb: is cut short"},
        {"a MIDI file for a bank",
         {"--bank", "@/song.mid", "--midi", "@/song.mid", "-o", "@/out.wav"},
         "@/song.mid: is not a VST bank file (no 'CcnK' header)"},
        {"bank that cannot be saved",
         {"--kit", "@/kit.txt", "--save-bank", "@/no/dir/kit.fxb"},
         "@/no/dir/kit.fxb: cannot be written"},
        {"missing plug-in",
         {"--plugin", "@/none.so", "--midi", "@/song.mid", "-o", "@/out.wav"},
         "@/none.so: no such plug-in file"},
        {"plug-in that is not a library",
         {"--plugin", "@/kit.txt", "--midi", "@/song.mid", "-o", "@/out.wav"},
         "@/kit.txt: cannot be loaded as a VST 2 plug-in"},
        {"kit for another plug-in",
         {"--plugin", TBX_KARS_PATH, "--kit", "@/kit.txt", "--midi", "@/song.mid", "-o",
          "@/out.wav"},
         "@/kit.txt: a kit fills Tamborix's channels"},
        {"unknown option", {"--kit", "@/kit.txt", "--loud"}, "unknown option --loud (see --help)"},
        {"option without its value", {"--midi", "@/song.mid", "-o"}, "-o needs a value"},
        {"bad block size",
         {"--midi", "@/song.mid", "-o", "@/out.wav", "--block", "0"},
         "--block 0: give a whole number from 1 to 65536"},
        {"bad format",
         {"--midi", "@/song.mid", "-o", "@/out.wav", "--format", "24"},
         "--format 24: give float or 16"},
        {"output without MIDI",
         {"--kit", "@/kit.txt", "-o", "@/out.wav"},
         "-o needs a MIDI file to render"},
        {"nothing to do", {}, "give --midi and -o"},
    };
    auto fill = [&](std::string text) {
        for (std::size_t at; (at = text.find('@')) != std::string::npos;)
            text.replace(at, 1, folder.string());
        return text;
    };
    const std::vector<std::string> before = filesLeft();
    for (const BadRun& bad : cases) {
        std::vector<std::string> arguments;
        for (const std::string& a : bad.arguments)
            arguments.push_back(fill(a));
        const ToolRun result = render(arguments);
        EXPECT_EQ(result.status, 2) << bad.what << ": " << result.err;
        const std::string expected = "tbx-render: " + fill(bad.message);
        EXPECT_EQ(result.err.rfind(expected, 0), 0u) << bad.what << ": " << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1)
            << bad.what << ": " << result.err;
        EXPECT_EQ(result.out, "") << bad.what;
        EXPECT_EQ(filesLeft(), before) << bad.what << ": a file was left behind";
    }
}

TEST_F(RenderErrors, AnOutputBehindALinkIsWrittenThroughTheLink) {
    std::filesystem::create_directory(path("renders"));
    std::filesystem::create_symlink("renders/take.wav", path("take.wav"));
    ASSERT_EQ(render({"--kit", path("kit.txt"), "--midi", path("song.mid"), "-o", path("take.wav")})
                  .status,
              0);
    EXPECT_TRUE(std::filesystem::is_symlink(path("take.wav")));
    EXPECT_TRUE(std::filesystem::is_regular_file(path("renders/take.wav")));
    EXPECT_EQ(render({"--kit", path("kit.txt"), "--save-bank", path("take.wav")}).status, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(path("take.wav")));
}

TEST_F(RenderErrors, HelpIsShownWithStatusZero) {
    const ToolRun result = render({"--help"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out.rfind("usage: tbx-render [--plugin FILE.so]", 0), 0u) << result.out;
    EXPECT_NE(result.out.find("--save-bank OUT.fxb"), std::string::npos);
}

} // namespace
