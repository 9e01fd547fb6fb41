// Bad input of every kind: one message naming the file and the problem, exit
// status 2, and nothing left under the output's name.
#include "examples/generator/sound_file_writer.h"
#include "programs/fxb_bank.h"
#include "programs/parameter_index.h"
#include "tests/support/tool_runner.h"
#include "tests/support/wav_bytes.h"
#include "tests/tools/render/midi_bytes.h"

#include <gtest/gtest.h>

#include <sndfile.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <csignal>
#include <cstring>
#include <thread>

#include <chrono>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace tbx::testing;
using tbx::kitgen::encodeMidiFile;
using tbx::kitgen::writeBytes;
using tbx::kitgen::writeWav;

namespace {

// Runs the render tool as a separate process on bad and unusual input and checks its exit status,
// its messages and the folder it leaves behind. SetUp fills a test folder with one good set (a
// sample, a kit, a song, a bank) and some bad files. The tests damage copies of these or add to
// them, run the tool through render() or start(), and compare what came out. Runs within a test
// share the folder and its sample registry, so the ids that messages name depend on the order in
// which kits were saved.
class RenderErrors : public ToolFolder {
  protected:
    // A fatal failure here makes GoogleTest skip the test body, so a test can count on kick.wav,
    // kit.txt, song.mid and kit.fxb being there. The bank must come after the kit and the sample,
    // because the tool itself makes it from them. That run also registers kick.wav first, which is
    // why samples added by a test are reported from id 2 on.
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
        // Only the first value is 0.5, the rest are zero. The sound does not matter here, only the
        // sample format in the header.
        float values[10] = {0.5f};
        sf_writef_float(file, values, 10);
        sf_close(file);
        // A bank saved from the kit, then a copy made for another plug-in and a cut one.
        ASSERT_EQ(render({"--kit", path("kit.txt"), "--save-bank", path("kit.fxb")}).status, 0);
        // The saved bank is the source of both damaged copies: the foreign one differs from it in
        // the plug-in id alone, the short one holds its first half unchanged. Each is therefore
        // refused for the one reason its case names.
        const std::string bank = fileText(path("kit.fxb"));
        tbx::ParameterBank foreign =
            tbx::decodeBank(std::vector<uint8_t>(bank.begin(), bank.end()));
        foreign.pluginId = 0x4B617273; // 'Kars'
        ASSERT_TRUE(writeBytes(path("foreign.fxb"), tbx::encodeBank(foreign)));
        put("short.fxb", bank.substr(0, bank.size() / 2));
        // Opening a pipe for reading blocks until someone opens it for writing, and here nobody
        // does. A tool that opened it without first looking at its type would hang until its time
        // limit.
        ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    }

    // The fatal assertion returns from put() only. The caller goes on to its next line, though the
    // test is already marked as failed.
    void put(const std::string& name, const std::string& text) {
        ASSERT_TRUE(writeBytes(path(name), std::vector<uint8_t>(text.begin(), text.end())));
    }
    void put(const std::string& name, const Bytes& bytes) {
        ASSERT_TRUE(writeBytes(path(name), bytes));
    }

    // Every regular file of the folder with its bytes (the large sparse one by its size):
    // no run may change an input.
    std::map<std::string, std::string> fileContents() const {
        // Maps each file's name to its bytes, so that two snapshots can be compared with ==. A
        // changed input shows even when its name and size stay the same, except for files over 1
        // MiB, which are held by size alone.
        std::map<std::string, std::string> contents;
        for (const std::string& name : filesLeft()) {
            const std::filesystem::path file = path(name);
            // symlink_status looks at the entry itself and does not follow it. Links, the looping
            // ones included, are passed over, and so is the pipe, which would block this test if
            // it were read.
            if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file))) continue;
            const auto size = std::filesystem::file_size(file);
            contents[name] = size > (1u << 20) ? std::to_string(size) : fileText(file);
        }
        return contents;
    }

    // A sound file of another kind, written by libsndfile: false when it cannot write one.
    bool writeSound(const std::string& name, int format) {
        SF_INFO info{0, 44100, 1, format, 0, 0};
        // A libsndfile built without a codec rejects its format here. That lets the caller drop a
        // case, as it does for FLAC, instead of failing on a machine that cannot make the file.
        if (!sf_format_check(&info)) return false;
        SNDFILE* file = sf_open(path(name).c_str(), SFM_WRITE, &info);
        if (file == nullptr) return false;
        short values[100] = {1000};
        sf_writef_short(file, values, 100);
        sf_close(file);
        return true;
    }

    // Decodes the good bank from disk anew on each call, so every caller changes its own copy and
    // the edits of one case do not leak into the next.
    tbx::ParameterBank savedBank() {
        const std::string saved = fileText(path("kit.fxb"));
        return tbx::decodeBank(std::vector<uint8_t>(saved.begin(), saved.end()));
    }
};

// One run of the tool and how its error output must begin. The message leaves out the leading
// "tbx-render: " and may stop early, since only the start is compared; "what" only labels a
// failure.
struct BadRun {
    const char* what;
    std::vector<std::string> arguments; // "@" stands for the test's folder
    std::string message;                // "@" as well
};

// Makes every bad file first, then takes one snapshot of the folder, then runs the cases against
// it. No run may add or change a file, so the cases do not depend on each other's order. The
// checks in the loop are not fatal, so one bad case does not hide the rest; but a file left behind
// by one run makes the following cases fail as well, and the first failure is the one to look at.
TEST_F(RenderErrors, EachBadInputEndsWithOneMessageAndStatusTwo) {
    put("bad-line.txt", "1 kick.wav\n2 kick.wav pan=2\n");
    put("missing.txt", "# kit\n3 nowhere.wav\n");
    put("float-kit.txt", "4 float.wav\n");
    put("pipe-kit.txt", "6 pipe\n");
    // Two files other readers take and the plug-in's own does not: a data chunk that
    // promises more than the file holds, and the data before the format.
    const Bytes values = values16(std::vector<int16_t>(100, 500));
    // The chunk claims 2000 bytes, while 100 values of 16 bits make only 200.
    const Bytes cut = riff("WAVE", {fmt(1, 1, 44100, 16), chunkClaiming("data", 2000, values)});
    ASSERT_TRUE(writeBytes(path("cut.wav"), cut));
    ASSERT_TRUE(writeBytes(path("backwards.wav"),
                           riff("WAVE", {chunk("data", values), fmt(1, 1, 44100, 16)})));
    put("cut-kit.txt", "2 cut.wav\n");
    put("backwards-kit.txt", "1 kick.wav\n3 backwards.wav\n");
    // Banks whose samples the plug-in would not find or not load: an id this registry
    // never gave out, a file gone since, a file damaged since.
    const std::string saved = fileText(path("kit.fxb"));
    // Index 0 is what messages call channel 1. The id is changed in the current program, the one
    // the kit was saved into, and the id 999 is far above the few this folder's registry has given
    // out.
    tbx::ParameterBank unknown = tbx::decodeBank(std::vector<uint8_t>(saved.begin(), saved.end()));
    unknown.programs[static_cast<std::size_t>(unknown.currentProgram)]
        .values[tbx::paramIndex(tbx::kParamSampleId, 0)] = 999.0f;
    ASSERT_TRUE(writeBytes(path("unknown.fxb"), tbx::encodeBank(unknown)));
    ASSERT_TRUE(writeWav(path("gone.wav"), std::vector<int16_t>(50, 1), 1, 16, 44100));
    ASSERT_TRUE(writeWav(path("later.wav"), std::vector<int16_t>(50, 1), 1, 16, 44100));
    put("gone-kit.txt", "5 gone.wav\n");
    put("later-kit.txt", "1 kick.wav\n7 later.wav\n");
    // Both banks must be saved while their samples are still whole, and in this order. kick.wav
    // already has id 1, so gone.wav gets 2 and later.wav gets 3, the ids that the expected
    // messages name. Swapping the two runs would swap the ids.
    ASSERT_EQ(render({"--kit", path("gone-kit.txt"), "--save-bank", path("gone.fxb")}).status, 0);
    ASSERT_EQ(render({"--kit", path("later-kit.txt"), "--save-bank", path("later.fxb")}).status, 0);
    std::filesystem::remove(path("gone.wav"));
    // Same name, new content: the registry still leads to later.wav, but the file there now has
    // the overlong data chunk. The bank fails when its sample is read, not when it is looked up.
    ASSERT_TRUE(writeBytes(path("later.wav"), cut));
    // 1 tick a quarter at 120 BPM and the longest delta: the last note lies years away.
    ASSERT_TRUE(writeBytes(
        path("years.mid"),
        midiHeader(0, 1, 1) + midiTrack(Bytes{0xFF, 0xFF, 0xFF, 0x7F, 0x90, 36, 1} + kEndOfTrack)));
    // Outputs that are inputs under other names: links, hard links, a folder's detour.
    std::filesystem::create_symlink("song.mid", path("song-link.wav"));
    // A hard link has no target to resolve, so comparing cleaned-up paths cannot show that both
    // names are one file; the file's identity on the disk can. Overwriting this name would destroy
    // kick.wav. It is used twice, against the kit's sample and against the bank's.
    std::filesystem::create_hard_link(path("kick.wav"), path("kick-again.wav"));
    std::filesystem::create_symlink("kit.fxb", path("bank-link.fxb"));
    std::filesystem::create_symlink("notes.txt", path("plugin-link.wav"));
    // The folder has to exist for "sub/.." to lead back here. The spelling is used for kit.txt,
    // which exists, and for x.wav, which does not: there the two outputs must be found equal with
    // no file on disk to compare.
    std::filesystem::create_directory(path("sub"));
    // Inputs that are no files, or would never end.
    std::filesystem::create_symlink("loop-b", path("loop-a"));
    // A link may point to a name that does not exist yet, so the first half of the loop can be
    // made before the second. Following either one then never reaches a file.
    std::filesystem::create_symlink("loop-a", path("loop-b"));
    // The link has a harmless name in the test folder, so the device shows only when the link is
    // followed. Reading it to its end would never finish.
    std::filesystem::create_symlink("/dev/zero", path("zeros"));
    {
        // A sparse file larger than any MIDI file read: it takes no room on the disk.
        std::ofstream big(path("huge.mid"), std::ios::binary);
        // With the right first bytes the file cannot be turned away for a missing header, so its
        // size is left as the reason.
        big << "MThd";
    }
    // The inner block has closed the stream by now, so the four bytes are on file before it is
    // stretched. 100 << 20 is 104857600 bytes, which the message gives as 104.9 MB.
    std::filesystem::resize_file(path("huge.mid"), 100u << 20);
    // Kit files an editor may have saved in another encoding.
    put("utf16-kit.txt", Bytes{0xFF, 0xFE, '1', 0, ' ', 0, 'k', 0, '\n', 0});
    // A gain of 16 is 20 * log10(16), about 24.08 dB, so 20 lies just past the limit.
    put("loud-kit.txt", "1 kick.wav volume=20\n");
    ASSERT_TRUE(writeSound("aiff.wav", SF_FORMAT_AIFF | SF_FORMAT_PCM_16));
    put("aiff-kit.txt", "1 aiff.wav\n");
    // AIFF is required of libsndfile above, FLAC is not. The kit file is written either way, but
    // its case joins the table only when the sound file could be made.
    const bool flac = writeSound("flac.wav", SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    put("flac-kit.txt", "1 flac.wav\n");
    // MIDI headers that end short or keep time in frames no one uses.
    put("mthd.mid", Bytes{'M', 'T', 'h', 'd', 0, 0});
    // The top byte 0xE9 is 233, or 233 - 256 = -23 as a signed byte, and the low byte 0x28 gives
    // 40 ticks a frame. The header is whole and a track follows, so only the frame rate is wrong.
    put("smpte.mid", midiHeader(0, 1, 0xE928) + midiTrack(kEndOfTrack)); // -23 frames
    // Banks whose current program, size field or values are out of range.
    tbx::ParameterBank current = savedBank();
    // The bank holds 32 programs, numbered 0 to 31 in the message, so 40 points past the last one.
    current.currentProgram = 40;
    put("current.fxb", tbx::encodeBank(current));
    Bytes overflowing = tbx::encodeBank(savedBank());
    // Bytes 4 to 7 come right after the 'CcnK' mark and hold the size, highest byte first. With
    // 0xFF on top it reads at least 0xFF000000, more than 4 billion, or a negative number where it
    // is taken as signed.
    overflowing[4] = 0xFF;
    put("overflow.fxb", overflowing);
    Bytes understated = tbx::encodeBank(savedBank());
    // Byte 6 counts in steps of 256, so clearing it makes the stated size smaller while the file
    // keeps its length.
    understated[6] = 0; // 0x0000C8.. less than its 32 programs take
    put("understated.fxb", understated);
    tbx::ParameterBank loud = savedBank();
    // Program index 2 and channel index 4 come out in the message as program 3, channel 5: indexes
    // count from 0, messages from 1.
    loud.programs[2].values[tbx::paramIndex(tbx::kParamVolume, 4)] = 20.0f;
    put("loud.fxb", tbx::encodeBank(loud));
    tbx::ParameterBank note = savedBank();
    note.programs[0].values[tbx::paramIndex(tbx::kParamRootFwd, 0)] = 130.0f;
    put("note.fxb", tbx::encodeBank(note));
    // Messages with computed numbers follow from the files made above. For years.mid the delta FF
    // FF FF 7F is 268435455 ticks; at half a second a tick that is 134217727.5 seconds, or 37282.7
    // hours. For mthd.mid, 6 bytes were written, and a header takes 4 for the mark, 4 for the
    // length and 6 for its fields, 14 in all.
    std::vector<BadRun> cases = {
        {"-o naming the MIDI file through a link",
         {"--kit", "@/kit.txt", "--midi", "@/song.mid", "-o", "@/song-link.wav"},
         "@/song-link.wav: -o is the same file as the MIDI file @/song.mid; nothing was written"},
        {"-o naming the kit file by another spelling",
         {"--kit", "@/kit.txt", "--midi", "@/song.mid", "-o", "@/sub/../kit.txt"},
         "@/sub/../kit.txt: -o is the same file as the kit file @/kit.txt"},
        {"-o naming a kit sample through a hard link",
         {"--kit", "@/kit.txt", "--midi", "@/song.mid", "-o", "@/kick-again.wav"},
         "@/kick-again.wav: -o is the same file as the sample of line 1 of @/kit.txt @/kick.wav"},
        {"-o naming a bank's sample",
         {"--bank", "@/kit.fxb", "--midi", "@/song.mid", "-o", "@/kick-again.wav"},
         "@/kick-again.wav: -o is the same file as the bank's sample of channel 1 @/kick.wav"},
        {"-o naming the bank",
         {"--bank", "@/kit.fxb", "--midi", "@/song.mid", "-o", "@/bank-link.fxb"},
         "@/bank-link.fxb: -o is the same file as the bank @/kit.fxb"},
        {"-o naming the plug-in",
         {"--plugin", "@/notes.txt", "--midi", "@/song.mid", "-o", "@/plugin-link.wav"},
         "@/plugin-link.wav: -o is the same file as the plug-in @/notes.txt"},
        {"--save-bank naming the MIDI file",
         {"--kit", "@/kit.txt", "--midi", "@/song.mid", "-o", "@/out.wav", "--save-bank",
          "@/song.mid"},
         "@/song.mid: --save-bank is the same file as the MIDI file @/song.mid"},
        {"both outputs under one name",
         {"--kit", "@/kit.txt", "--midi", "@/song.mid", "-o", "@/x.wav", "--save-bank",
          "@/sub/../x.wav"},
         "@/sub/../x.wav: --save-bank is the same file as -o @/x.wav"},
        {"a pipe as the MIDI file",
         {"--kit", "@/kit.txt", "--midi", "@/pipe", "-o", "@/out.wav"},
         "@/pipe: is a named pipe (FIFO), not a file"},
        {"a pipe as the kit file",
         {"--kit", "@/pipe", "--midi", "@/song.mid", "-o", "@/out.wav"},
         "@/pipe: is a named pipe (FIFO), not a file"},
        {"a pipe as the bank",
         {"--bank", "@/pipe", "--midi", "@/song.mid", "-o", "@/out.wav"},
         "@/pipe: is a named pipe (FIFO), not a file"},
        {"a pipe as the plug-in",
         {"--plugin", "@/pipe", "--midi", "@/song.mid", "-o", "@/out.wav"},
         "@/pipe: is a named pipe (FIFO), not a file"},
        {"/dev/zero as the MIDI file",
         {"--midi", "/dev/zero", "-o", "@/out.wav"},
         "/dev/zero: is a character device (such as /dev/zero), not a file"},
        {"/dev/zero behind a link as the kit file",
         {"--kit", "@/zeros", "--midi", "@/song.mid", "-o", "@/out.wav"},
         "@/zeros: is a character device"},
        {"/dev/zero as the bank",
         {"--bank", "/dev/zero", "--midi", "@/song.mid", "-o", "@/out.wav"},
         "/dev/zero: is a character device"},
        {"a MIDI file larger than any song",
         {"--midi", "@/huge.mid", "-o", "@/out.wav"},
         "@/huge.mid: is 104.9 MB; a MIDI file of more than 16.8 MB is not read"},
        {"a loop of links as the MIDI file",
         {"--midi", "@/loop-a", "-o", "@/out.wav"},
         "@/loop-a: is a loop of symbolic links"},
        {"a loop of links as the output",
         {"--midi", "@/song.mid", "-o", "@/loop-a"},
         "@/loop-a: is a loop of symbolic links"},
        {"an empty output name", {"--midi", "@/song.mid", "-o", ""}, "-o is given an empty value"},
        {"an empty kit name",
         {"--kit=", "--midi", "@/song.mid", "-o", "@/out.wav"},
         "--kit is given an empty value"},
        {"MIDI channel 17",
         {"--midi", "@/song.mid", "-o", "@/out.wav", "--channel", "10,17"},
         "--channel 10,17: give MIDI channels from 1 to 16, such as 10 or 1,10"},
        {"a MIDI header cut short after MThd",
         {"--midi", "@/mthd.mid", "-o", "@/out.wav"},
         "@/mthd.mid: is cut short in its header: 6 bytes, a header takes 14"},
        {"SMPTE time of 23 frames a second",
         {"--midi", "@/smpte.mid", "-o", "@/out.wav"},
         "@/smpte.mid: the header's SMPTE time division gives 23 frames a second; 24, 25, 29 "
         "and 30 are known"},
        {"UTF-16 kit file",
         {"--kit", "@/utf16-kit.txt", "--midi", "@/song.mid", "-o", "@/out.wav"},
         "@/utf16-kit.txt: is UTF-16 text; save it as UTF-8"},
        {"kit volume above +24 dB",
         {"--kit", "@/loud-kit.txt", "--midi", "@/song.mid", "-o", "@/out.wav"},
         "@/loud-kit.txt:1: volume=20 is not a gain from 0 to 16 (+24 dB)"},
        {"an AIFF file named .wav",
         {"--kit", "@/aiff-kit.txt", "--midi", "@/song.mid", "-o", "@/out.wav"},
         "@/aiff-kit.txt:1: aiff.wav: the plug-in's reader refuses it: File seems corrupt (it is "
         "an AIFF file; the plug-in plays WAV files)"},
        {"bank whose current program it does not hold",
         {"--bank", "@/current.fxb", "--midi", "@/song.mid", "-o", "@/out.wav"},
         "@/current.fxb: is damaged: its current program is 40, it holds programs 0 to 31"},
        {"bank whose size field overflows",
         {"--bank", "@/overflow.fxb", "--midi", "@/song.mid", "-o", "@/out.wav"},
         "@/overflow.fxb: is damaged: its header's size field"},
        {"bank whose size field understates the file",
         {"--bank", "@/understated.fxb", "--midi", "@/song.mid", "-o", "@/out.wav"},
         "@/understated.fxb: is damaged: its header's size field gives"},
        {"bank with a volume above +24 dB",
         {"--bank", "@/loud.fxb", "--midi", "@/song.mid", "-o", "@/out.wav"},
         "@/loud.fxb: program 3, channel 5: volume 20 is not a gain from 0 to 16 (+24 dB)"},
        {"bank with a note above 127",
         {"--bank", "@/note.fxb", "--midi", "@/song.mid", "-o", "@/out.wav"},
         "@/note.fxb: program 1, channel 1: forward note 130 is not a whole number from 0 to "
         "127"},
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
         "@/pipe-kit.txt:1: pipe: is a named pipe (FIFO), not a file"},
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
         "@/gone.fxb: channel 5, sample id 2: @/gone.wav: no such file; if the samples moved, "
         "point the registry to their new folder with tbx-samples relocate OLD_FOLDER "
         "NEW_FOLDER"},
        {"bank whose sample the plug-in's reader refuses",
         {"--bank", "@/later.fxb", "--save-bank", "@/again.fxb"},
         "@/later.fxb: channel 7, sample id 3: @/later.wav: the plug-in's reader refuses it: "
         "File seems corrupt"},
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
    if (flac)
        cases.push_back({"a FLAC file named .wav",
                         {"--kit", "@/flac-kit.txt", "--midi", "@/song.mid", "-o", "@/out.wav"},
                         "@/flac-kit.txt:1: flac.wav: the plug-in's reader refuses it: File seems "
                         "corrupt (it is a FLAC file"});
    // Puts the folder's path in place of every "@", in arguments and messages alike, so both name
    // the same files. An argument that is just "@" becomes the folder itself, as in the case of an
    // output that is a folder.
    auto fill = [&](std::string text) {
        for (std::size_t at; (at = text.find('@')) != std::string::npos;)
            text.replace(at, 1, folder.string());
        return text;
    };
    // Both snapshots belong after the last input is made and before the first run. A file created
    // later would count as one left behind.
    const std::vector<std::string> before = filesLeft();
    const std::map<std::string, std::string> contents = fileContents();
    for (const BadRun& bad : cases) {
        std::vector<std::string> arguments;
        for (const std::string& a : bad.arguments)
            arguments.push_back(fill(a));
        // A pipe or a device must not hold the tool: it is killed past the limit.
        const ToolRun result = render(arguments, std::chrono::seconds(20));
        EXPECT_EQ(result.status, 2) << bad.what << ": " << result.err;
        const std::string expected = "tbx-render: " + fill(bad.message);
        // rfind with position 0 can match only at the very start, so this asks whether the output
        // begins with the expected text. The rest of the line is free to vary.
        EXPECT_EQ(result.err.rfind(expected, 0), 0u) << bad.what << ": " << result.err;
        // Exactly one line end means one message: neither a second complaint after the first nor a
        // message without its newline.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1)
            << bad.what << ": " << result.err;
        EXPECT_EQ(result.out, "") << bad.what;
        EXPECT_EQ(filesLeft(), before) << bad.what << ": a file was left behind";
        // The maps are compared inside EXPECT_TRUE, so a failure prints the case's label and not
        // the bytes of every file.
        EXPECT_TRUE(fileContents() == contents) << bad.what << ": a file was changed";
    }
}

// Stops a long render with each signal in turn and checks that the tool ends by itself with status
// 2, names both outputs as not written and removes its partial file. 86400 seconds at 1000 Hz are
// 86.4 million frames, or 172.8 MB for each 16-bit channel, which leaves time to catch the run
// halfway.
TEST_F(RenderErrors, EverySignalThatEndsARenderLeavesNoFileBehind) {
    // A day at 1 kHz: long enough to be stopped in the middle, small enough for any disk.
    const std::vector<std::string> arguments = {
        "--kit",         path("kit.txt"), "--midi", path("song.mid"), "-o",
        path("out.wav"), "--length",      "86400",  "--rate",         "1000",
        "--mix",         "--format",      "16",     "--save-bank",    path("saved.fxb")};
    const std::vector<std::string> before = filesLeft();
    for (int signal : {SIGHUP, SIGQUIT, SIGINT, SIGTERM}) {
        // start() returns while the tool is still running, unlike render(); finish() below waits
        // for it and collects its status and output.
        const pid_t pid = start(TBX_RENDER_PATH, arguments);
        ASSERT_GT(pid, 0);
        // Stopped once its partial file is growing.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        bool growing = false;
        // Looks every millisecond for a hidden file whose name begins with the output's name and
        // ".partial-"; what follows may vary. Over 100000 bytes it is well past any header, so
        // samples are being written when the signal comes. A signal sent earlier might find
        // nothing to clean up and prove nothing.
        while (!growing && std::chrono::steady_clock::now() < deadline) {
            for (const std::string& name : filesLeft())
                if (name.rfind(".out.wav.partial-", 0) == 0 &&
                    std::filesystem::file_size(path(name)) > 100000)
                    growing = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Not fatal on purpose of order: the kill and the wait below must run even when no partial
        // file was seen, or the child would be left running.
        EXPECT_TRUE(growing) << strsignal(signal) << ": no render was under way";
        ::kill(pid, signal);
        const ToolRun result = finish(pid, std::chrono::seconds(20));
        // A process that the signal simply killed would have no exit status of its own and could
        // not have written the message checked next.
        EXPECT_EQ(result.status, 2) << strsignal(signal) << ": " << result.err;
        EXPECT_NE(result.err.find("tbx-render: interrupted; " + path("out.wav") + " and " +
                                  path("saved.fxb") + " not written"),
                  std::string::npos)
            << strsignal(signal) << ": " << result.err;
        // The list was taken before the first signal, so this also shows that the next round
        // starts from the same folder. Neither the partial file, nor out.wav, nor saved.fxb may be
        // in it.
        EXPECT_EQ(filesLeft(), before) << strsignal(signal) << ": a file was left behind";
    }
}

// 768000 * 86400 frames of 8 channels at 4 bytes make 2123366400000 bytes, the 2123.4 GB of the
// message. The need is worked out from the settings alone, so the refusal can come before the
// first byte is written.
TEST_F(RenderErrors, ARenderLargerThanTheFreeSpaceIsRefusedBeforeAnythingIsWritten) {
    // The largest render there is: a day of 8 float outputs at 768 kHz, 2.1 TB.
    struct statvfs space {};
    ASSERT_EQ(statvfs(folder.c_str(), &space), 0);
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize. The limit of 2.0e12
    // lies a little below the 2.12e12 bytes needed, so the test runs only where the refusal is
    // certain.
    if (static_cast<double>(space.f_bavail) * space.f_frsize > 2.0e12)
        GTEST_SKIP() << "the file system has room for a render of 2.1 TB";
    const ToolRun result =
        render({"--kit", path("kit.txt"), "--midi", path("song.mid"), "-o", path("out.wav"),
                "--rate", "768000", "--length", "86400", "--save-bank", path("saved.fxb")});
    EXPECT_EQ(result.status, 2);
    // The expected text stops before the free space, which differs from machine to machine.
    EXPECT_EQ(
        result.err.rfind("tbx-render: " + path("out.wav") +
                             ": the render needs 2123.4 GB (24 h 0 min), its file system has ",
                         0),
        0u)
        << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    // The bank is small and would fit, yet it must not appear either: a refused render writes none
    // of its outputs.
    EXPECT_FALSE(std::filesystem::exists(path("saved.fxb")));
    // --length cuts it down to what fits.
    const ToolRun cut = render({"--kit", path("kit.txt"), "--midi", path("song.mid"), "-o",
                                path("out.wav"), "--rate", "768000", "--length", "0.1"});
    // A tenth of a second is 76800 frames, about 2.5 MB at 32 bytes a frame, so the same rate and
    // format now pass.
    EXPECT_EQ(cut.status, 0) << cut.err;
}

TEST_F(RenderErrors, ARegistryThatCannotKeepTheKitIsNamedWithTheReason) {
    // Something other than a database where the registry would be.
    std::filesystem::create_directories(path("data/tamborix"));
    // The file needs content, because SQLite takes an empty file for a new, empty database. 4096
    // bytes of 'x' lack the header that a database starts with.
    put("data/tamborix/registry.sqlite3", std::string(4096, 'x'));
    const ToolRun result =
        render({"--kit", path("kit.txt"), "--midi", path("song.mid"), "-o", path("out.wav")});
    EXPECT_EQ(result.status, 2);
    // The whole output is compared, not just its start: one line that names the kit as the input
    // at fault, then the registry's path and the reason.
    EXPECT_EQ(result.err, "tbx-render: " + path("kit.txt") + ": the sample path registry " +
                              path("data/tamborix/registry.sqlite3") +
                              " is damaged: it is not an SQLite database\n");
}

TEST_F(RenderErrors, EveryMissingSampleOfABankIsNamedWithTheWayToRepointThem) {
    ASSERT_TRUE(writeWav(path("a.wav"), std::vector<int16_t>(50, 1), 1, 16, 44100));
    ASSERT_TRUE(writeWav(path("b.wav"), std::vector<int16_t>(50, 1), 1, 16, 44100));
    put("two-kit.txt", "2 a.wav\n9 b.wav\n");
    // SetUp has already registered kick.wav as id 1, so a.wav becomes 2 and b.wav 3. The samples
    // are removed only after the bank is saved, since a kit with missing files would be refused.
    ASSERT_EQ(render({"--kit", path("two-kit.txt"), "--save-bank", path("two.fxb")}).status, 0);
    std::filesystem::remove(path("a.wav"));
    std::filesystem::remove(path("b.wav"));
    const ToolRun result =
        render({"--bank", path("two.fxb"), "--midi", path("song.mid"), "-o", path("out.wav")});
    EXPECT_EQ(result.status, 2);
    const std::string bank = "tbx-render: " + path("two.fxb");
    // Each missing sample gets its own line with its channel and id, and the advice to relocate
    // comes once, in a last line with the count. With a single missing sample, as for gone.fxb
    // above, the advice stands on that sample's own line.
    EXPECT_EQ(result.err, bank + ": channel 2, sample id 2: " + path("a.wav") + ": no such file\n" +
                              bank + ": channel 9, sample id 3: " + path("b.wav") +
                              ": no such file\n" + bank +
                              ": 2 sample files are gone; if the samples moved, point the "
                              "registry to their new folder with tbx-samples relocate "
                              "OLD_FOLDER NEW_FOLDER\n");
}

TEST_F(RenderErrors, AnOutputBehindALinkIsWrittenThroughTheLink) {
    std::filesystem::create_directory(path("renders"));
    // The target is relative to the link's own folder and does not exist yet, so the first run has
    // to create the file at the far end of a dangling link.
    std::filesystem::create_symlink("renders/take.wav", path("take.wav"));
    ASSERT_EQ(render({"--kit", path("kit.txt"), "--midi", path("song.mid"), "-o", path("take.wav")})
                  .status,
              0);
    // Renaming a finished file onto the link's name would replace the link with a plain file. That
    // it is still a link shows the tool wrote to the name behind it.
    EXPECT_TRUE(std::filesystem::is_symlink(path("take.wav")));
    EXPECT_TRUE(std::filesystem::is_regular_file(path("renders/take.wav")));
    // The same link now leads to an existing file, and the bank takes the place of the rendered
    // sound there. This covers the other output option and the case of replacing a file.
    EXPECT_EQ(render({"--kit", path("kit.txt"), "--save-bank", path("take.wav")}).status, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(path("take.wav")));
}

// Help is asked for and not an error, so it goes to standard output with status 0, while the run
// with no arguments at all in the table above ends with status 2.
TEST_F(RenderErrors, HelpIsShownWithStatusZero) {
    const ToolRun result = render({"--help"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out.rfind("usage: tbx-render [--plugin FILE.so]", 0), 0u) << result.out;
    EXPECT_NE(result.out.find("--save-bank OUT.fxb"), std::string::npos);
}

} // namespace

// 0 is a host's default for a parameter and never an id the registry gives out: the
// plug-in leaves such a channel empty, so a bank holding it is no error either.
TEST_F(RenderErrors, ABankWhoseSampleIdIsZeroRendersThatChannelSilent) {
    tbx::ParameterBank zero = savedBank();
    // The same value that is set to 999 in the unknown-id case. Channel 1 is the only one the kit
    // fills, so once its id is 0 no sample is left for the song's note to sound.
    zero.programs[static_cast<std::size_t>(zero.currentProgram)]
        .values[tbx::paramIndex(tbx::kParamSampleId, 0)] = 0.0f;
    ASSERT_TRUE(writeBytes(path("zero.fxb"), tbx::encodeBank(zero)));
    const ToolRun run =
        render({"--bank", path("zero.fxb"), "--midi", path("song.mid"), "-o", path("out.wav")});
    ASSERT_EQ(run.status, 0) << run.err;
    // The render succeeds and its report counts no voice at any moment, which shows the channel
    // stayed silent without reading the sound file.
    EXPECT_NE(run.out.find("at most 0 sounding at once"), std::string::npos) << run.out;
}
