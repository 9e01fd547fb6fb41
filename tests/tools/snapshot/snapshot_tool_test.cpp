// tbx-snapshot as a user runs it: a kit in, the editor's window out as a PNG of its
// size, whichever popup is open; files chosen through the editor's own load button drawn as
// the same kit given as a kit file; bad command lines, chosen files that do not load and
// outputs that would replace an input or are no file end with status 2; the plug-in's
// messages never reach a screen.
#include "programs/fxb_bank.h"
#include "programs/parameter_index.h"
#include "tests/support/tool_runner.h"
#include "tests/support/wav_bytes.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

namespace {

using tbx::testing::ToolRun;

// Runs tbx-snapshot as a separate program on kits, banks and sound files written into the
// fixture's folder, then looks at the picture, the messages and the files that remain. Pictures
// are checked by the size in their PNG header, or byte for byte against another run's picture.
// Where a run must be refused, the folder is compared before and after, through fileContents() for
// the bytes and filesLeft() for the names. Banks come from tbx-render, so writeKitAndBank() has to
// come before a test uses kit.fxb.
struct SnapshotTool : tbx::testing::ToolFolder {
    // A run that waits on a pipe or a box is killed, and fails its test, in 20 s.
    ToolRun snapshot(std::vector<std::string> arguments) const {
        return run(TBX_SNAPSHOT_PATH, std::move(arguments), std::chrono::seconds(20));
    }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        // Opening truncates an existing file and writes into it in place. A hard link to it goes
        // on sharing the bytes, which the refusal test relies on when it restores its inputs.
        std::ofstream(path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    void writeText(const std::string& name, const std::string& content) const {
        write(name, tbx::testing::text(content));
    }
    // A kit of one sample, and the bank tbx-render saves from it.
    void writeKitAndBank() const {
        write("kick.wav", tbx::testing::wav16(1, {0, 1000, -1000, 500}));
        writeText("kit.txt", "1 kick.wav label=kick\n");
        // The bank is made from the kit, so both lead to the same kick.wav on channel 1, and the
        // label gives the bank a label id that a test can overwrite.
        const ToolRun saved = render({"--kit", path("kit.txt"), "--save-bank", path("kit.fxb")});
        ASSERT_EQ(saved.status, 0) << saved.err;
    }
    // Every regular file of the folder with a hash of its bytes: no run may change an input.
    std::map<std::string, std::size_t> fileContents() const {
        std::map<std::string, std::size_t> contents;
        for (const std::string& name : filesLeft())
            if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path(name))))
                contents[name] = std::hash<std::string>()(tbx::testing::fileText(path(name)));
        return contents;
    }
};

// Width and height from a PNG's header chunk; 0, 0 when it is no PNG.
std::pair<uint32_t, uint32_t> pngSize(const std::string& bytes) {
    // The signature takes 8 bytes, the header chunk's length and type 4 each, so the width starts
    // at 16, the height at 20, and 24 bytes are the least that hold both.
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
    auto be32 = [&](size_t at) {
        // PNG stores numbers with the highest byte first: 00 00 02 76 gives 2 * 256 + 118 = 630.
        // Each char goes through uint8_t first, because a negative char would fill the upper bits
        // with ones.
        return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
               uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
    };
    return {be32(16), be32(20)};
}

TEST_F(SnapshotTool, DrawsTheWindowOfAKitWithAPopupOpen) {
    write("tone.wav", tbx::testing::wav16(1, {0, 1000, -1000, 500}));
    write("kit.txt", tbx::testing::text("1 tone.wav fwd=36 label=tone\n"));
    for (const char* popup : {"fwd", "rev", "about"}) {
        // Channel 48 is the last one that can be selected. Every round writes over window.png, so
        // replacing an earlier picture is allowed.
        const ToolRun result = snapshot({"--kit", path("kit.txt"), "--select", "48", "--popup",
                                         popup, "-o", path("window.png")});
        ASSERT_EQ(result.status, 0) << result.err;
        // The size is the same for all three popups: they are drawn inside the window and do not
        // enlarge the picture.
        EXPECT_EQ(pngSize(tbx::testing::fileText(path("window.png"))),
                  (std::pair<uint32_t, uint32_t>{630, 300}))
            << popup;
    }
    // Without a kit: a fresh instance's window.
    ASSERT_EQ(snapshot({"-o", path("fresh.png")}).status, 0);
    EXPECT_EQ(pngSize(tbx::testing::fileText(path("fresh.png"))).first, 630u);
}

TEST_F(SnapshotTool, BadCommandLinesSayWhatIsWrongWithStatusTwo) {
    // The values 0 and 49 lie just outside the channels 1 to 48. In the last case "-o" ends the
    // list after --choose, which leaves it empty, while a lone "-o" has nothing after it to take
    // as its value.
    const struct {
        std::vector<std::string> arguments;
        const char* says;
    } cases[] = {
        {{"--kit", "k.txt"}, "no picture to write"},
        {{"--select", "49", "-o", "x.png"}, "--select takes a channel from 1 to 48"},
        {{"--select", "0", "-o", "x.png"}, "--select takes a channel from 1 to 48"},
        {{"--popup", "left", "-o", "x.png"}, "--popup takes fwd, rev or about"},
        {{"--kit", "a.txt", "--bank", "b.fxb", "-o", "x.png"}, "a kit or a bank, not both"},
        {{"--kit", "missing.txt", "-o", "x.png"}, "missing.txt"},
        {{"--frobnicate", "-o", "x.png"}, "unknown option"},
        {{"-o"}, "-o needs a value"},
        {{"--choose", "-o", "x.png"}, "--choose needs at least one file"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        // An argument with a dot is a file name and is moved into the test's folder; options,
        // numbers and words such as "left" stay as they are. A picture written by mistake would
        // land there and be seen by the last check.
        for (std::string& a : arguments)
            if (a.find('.') != std::string::npos) a = path(a);
        const ToolRun result = snapshot(arguments);
        EXPECT_EQ(result.status, 2) << c.says;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    }
    EXPECT_EQ(filesLeft(), std::vector<std::string>{});
}

TEST_F(SnapshotTool, AnOutputThatIsAnInputOrNoFileIsRefusedAndNothingIsWritten) {
    writeKitAndBank();
    // Inputs under other names: another spelling, links, a hard link.
    std::filesystem::create_directory(path("sub"));
    std::filesystem::create_symlink("kit.txt", path("kit-link.png"));
    std::filesystem::create_symlink("kick.wav", path("kick-link.png"));
    // A hard link has no target to follow: the two names are equal and share one file, so
    // comparing resolved paths would not find the match.
    std::filesystem::create_hard_link(path("kick.wav"), path("kick-again.png"));
    std::filesystem::create_symlink("kit.fxb", path("bank-link.png"));
    // Nobody has the other end of this pipe open, so a tool that opened it for writing would wait
    // until the 20 s limit.
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink("pipe", path("pipe-link.png"));
    // The message names the output as it was typed, then the input it would replace and where that
    // input came from: the option itself, a line of the kit file or a channel of the bank.
    const struct {
        std::vector<std::string> arguments; // "@" stands for the test's folder
        std::string message;                // "@" as well
    } cases[] = {
        {{"--kit", "@/kit.txt", "-o", "@/sub/../kit.txt"},
         "@/sub/../kit.txt: -o is the same file as the kit file @/kit.txt; nothing was written"},
        {{"--kit", "@/kit.txt", "-o", "@/kit-link.png"},
         "@/kit-link.png: -o is the same file as the kit file @/kit.txt; nothing was written"},
        {{"--kit", "@/kit.txt", "-o", "@/kick-link.png"},
         "@/kick-link.png: -o is the same file as the sample of line 1 of @/kit.txt @/kick.wav; "
         "nothing was written"},
        {{"--kit", "@/kit.txt", "-o", "@/kick-again.png"},
         "@/kick-again.png: -o is the same file as the sample of line 1 of @/kit.txt "
         "@/kick.wav; nothing was written"},
        {{"--choose", "@/kick.wav", "-o", "@/kick-again.png"},
         "@/kick-again.png: -o is the same file as the chosen file @/kick.wav; nothing was "
         "written"},
        {{"--bank", "@/kit.fxb", "-o", "@/bank-link.png"},
         "@/bank-link.png: -o is the same file as the bank @/kit.fxb; nothing was written"},
        {{"--bank", "@/kit.fxb", "-o", "@/kick-again.png"},
         "@/kick-again.png: -o is the same file as the bank's sample of channel 1 @/kick.wav; "
         "nothing was written"},
        {{"--kit", "@/kit.txt", "-o", "@/pipe"},
         "@/pipe: is a named pipe (FIFO), not a file; give a file name"},
        {{"-o", "@/pipe-link.png"},
         "@/pipe-link.png: is a named pipe (FIFO), not a file; give a file name"},
        {{"-o", "/dev/null"},
         "/dev/null: is a character device (such as /dev/zero), not a file; give a file name"},
        {{"-o", "@"}, "@: is a folder"},
        {{"-o", "@/no/such/folder/x.png"},
         "@/no/such/folder/x.png: cannot be written: No such file or directory"},
    };
    auto inFolder = [&](std::string text) {
        // The search starts from the beginning after each replacement, so the folder's own path
        // must not contain "@", or the loop would not end. "@/pipe" becomes the pipe in the
        // folder, a bare "@" the folder itself, and "/dev/null" is unchanged.
        for (std::size_t at; (at = text.find('@')) != std::string::npos;)
            text.replace(at, 1, folder.string());
        return text;
    };
    // Taken once, after all links and the pipe are in place, since every case is compared with
    // this one state.
    const std::map<std::string, std::size_t> before = fileContents();
    const std::vector<std::string> names = filesLeft();
    // The bytes are kept as well as the hashes, because a hash can show a change but cannot undo
    // it. Without restoring them, one overwritten input would make the later cases fail too.
    std::map<std::string, std::string> inputs;
    for (const char* name : {"kick.wav", "kit.txt", "kit.fxb"})
        inputs[name] = tbx::testing::fileText(path(name));
    for (const auto& c : cases) {
        // Each case starts from the inputs as they were, in place, so links stay links.
        for (const auto& [name, bytes] : inputs)
            writeText(name, bytes);
        std::vector<std::string> arguments = c.arguments;
        for (std::string& a : arguments)
            a = inFolder(a);
        // The output is the last argument of every case, so it names the case in a failure.
        SCOPED_TRACE(arguments.back());
        const ToolRun result = snapshot(arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, "tbx-snapshot: " + inFolder(c.message) + "\n");
        // Bytes and names are both compared: the first finds an input that was overwritten, the
        // second a leftover under a new name, even one that is no regular file.
        EXPECT_EQ(fileContents(), before);
        EXPECT_EQ(filesLeft(), names) << "a half-written picture was left";
    }
}

// What the load button fills is drawn as the same channels given as a kit file would be: the
// names, the strip's note and mute group of the selected channel, the rest emptied.
TEST_F(SnapshotTool, FilesChosenAtTheLoadButtonAreDrawnAsTheKitTheyMake) {
    // All four files hold the same sound, so differences between the pictures come from names and
    // settings, not from the samples' values.
    for (const char* sound : {"kick", "hat-closed", "hat-open", "stick"})
        write(std::string(sound) + ".wav", tbx::testing::wav16(1, {0, 1000, -1000, 500}));
    // The kit has one instrument without a mute group, given as -1, and two that share group 4.
    writeText("drumkit.xml",
              "<?xml version=\"1.0\"?>\n<drumkit_info><name>Small</name><instrumentList>\n"
              "<instrument><name>Kick</name><midiOutNote>36</midiOutNote><muteGroup>-1"
              "</muteGroup><layer><filename>kick.wav</filename></layer></instrument>\n"
              "<instrument><name>Hat Closed</name><midiOutNote>42</midiOutNote><muteGroup>4"
              "</muteGroup><layer><filename>hat-closed.wav</filename></layer></instrument>\n"
              "<instrument><name>Hat Open</name><midiOutNote>46</midiOutNote><muteGroup>4"
              "</muteGroup><layer><filename>hat-open.wav</filename></layer></instrument>\n"
              "</instrumentList></drumkit_info>\n");
    // In the first case the shared group 4 becomes mute group 1 and -1 becomes none. "Hat Closed"
    // has ten characters and is cut to seven and a "~", while "Hat Open" fits with its eight. In
    // the second case loading starts at the selected channel 47, so the second file lands on 48,
    // and the labels are the file names without their extension.
    const struct {
        const char* what;
        std::vector<std::string> chosen;
        const char* select;
        const char* kitFile; // the same channels, as tbx-render's kit file gives them
    } cases[] = {
        {"a Hydrogen kit",
         {"drumkit.xml"},
         "2",
         "1 kick.wav fwd=36 rvs=0 label=Kick\n"
         "2 hat-closed.wav fwd=42 rvs=0 mute=1 label=\"Hat Clo~\"\n"
         "3 hat-open.wav fwd=46 rvs=0 mute=1 label=\"Hat Open\"\n"},
        {"files from the selected channel",
         {"stick.wav", "kick.wav"},
         "47",
         "47 stick.wav label=stick\n48 kick.wav label=kick\n"},
    };
    // An empty window to compare with: if neither run loaded anything, their pictures would still
    // be equal, and only the difference from this one shows that something was drawn.
    const ToolRun fresh = snapshot({"-o", path("fresh.png")});
    ASSERT_EQ(fresh.status, 0) << fresh.err;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> arguments{"--select", c.select, "--choose"};
        for (const std::string& name : c.chosen)
            arguments.push_back(path(name));
        // The output option comes after the chosen files, because --choose takes the names up to
        // the next option.
        arguments.insert(arguments.end(), {"-o", path("chosen.png")});
        const ToolRun chosen = snapshot(arguments);
        ASSERT_EQ(chosen.status, 0) << chosen.err;
        EXPECT_EQ(chosen.err, "");
        // The kit file names its samples without a folder, so it is written beside them.
        writeText("same.txt", c.kitFile);
        const ToolRun kit =
            snapshot({"--kit", path("same.txt"), "--select", c.select, "-o", path("kit.png")});
        ASSERT_EQ(kit.status, 0) << kit.err;
        const std::string picture = tbx::testing::fileText(path("chosen.png"));
        // Equal bytes ask for more than equal pixels: the same window must also be encoded to the
        // same PNG each time.
        EXPECT_EQ(picture, tbx::testing::fileText(path("kit.png")));
        EXPECT_NE(picture, tbx::testing::fileText(path("fresh.png")));
    }
}

TEST_F(SnapshotTool, ChosenFilesThatCannotLoadEndWithStatusTwoAndNoPicture) {
    std::filesystem::create_directory(path("sub"));
    // The name ends in .wav and the file can be opened, so it gets past the checks on the path and
    // is refused by the reader of the sound.
    writeText("notes.wav", "these are my notes, not a sound");
    const struct {
        const char* chosen;
        const char* message; // after the folder's path, where it names a file
    } cases[] = {
        {"missing.wav", "/missing.wav: cannot be opened: No such file or directory"},
        {"sub", "/sub: is a folder"},
        // The editor's message: the reader's words, and what the file is.
        {"notes.wav", "\nnot an audio file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        const ToolRun result = snapshot({"--choose", path(c.chosen), "-o", path("w.png")});
        EXPECT_EQ(result.status, 2);
        const std::string file = path(c.chosen);
        // A message starting with "/" is refused before the editor sees the file and follows the
        // folder's path directly. The other one is the editor's error text: for notes.wav, two
        // lines of introduction, the file's path, then "not an audio file" on a line of its own.
        const std::string expected =
            c.message[0] == '/' ? folder.string() + c.message
                                : "the chosen files did not all load; nothing was written:\n"
                                  "ERROR: File seems corrupt:\n" +
                                      file + c.message;
        EXPECT_EQ(result.err, "tbx-snapshot: " + expected + "\n");
        EXPECT_FALSE(std::filesystem::exists(path("w.png")));
    }
}

TEST_F(SnapshotTool, APictureThroughALinkReplacesTheFileItLeadsTo) {
    std::filesystem::create_directory(path("shots"));
    writeText("shots/window.png", "an older picture\n");
    // A relative target is resolved from the folder that holds the link, so latest.png leads to
    // shots/window.png wherever the tool is started.
    std::filesystem::create_symlink("shots/window.png", path("latest.png"));
    const ToolRun result = snapshot({"-o", path("latest.png")});
    ASSERT_EQ(result.status, 0) << result.err;
    // The link must survive as a link; renaming a finished picture over the name given with -o
    // would have replaced it.
    EXPECT_TRUE(std::filesystem::is_symlink(path("latest.png")));
    EXPECT_EQ(pngSize(tbx::testing::fileText(path("shots/window.png"))).first, 630u);
    // A temporary file left beside the target would raise the count to 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path("shots")), {}), 1)
        << "more than the picture in its folder";
}

TEST_F(SnapshotTool, ThePluginsMessagesGoToStandardErrorAndNeverToTheScreen) {
    // A bank whose label id the registry does not know, which the editor reports as it
    // opens; a desktop session with dialog programs that note each box they would show.
    writeKitAndBank();
    const std::string saved = tbx::testing::fileText(path("kit.fxb"));
    tbx::ParameterBank bank = tbx::decodeBank(std::vector<uint8_t>(saved.begin(), saved.end()));
    // Overwrites the label id of the first channel in the program the bank has selected. The
    // registry holds just the one label from the kit, so 999 finds nothing.
    bank.programs[static_cast<std::size_t>(bank.currentProgram)]
        .values[tbx::paramIndex(tbx::kParamLabelId, 0)] = 999.0f;
    write("unknown-label.fxb", tbx::encodeBank(bank));
    std::filesystem::create_directory(path("bin"));
    for (const char* dialog : {"zenity", "kdialog"}) {
        writeText(std::string("bin/") + dialog,
                  "#!/bin/sh\necho \"$*\" >> \"" + path("boxes.txt") + "\"\n");
        // The scripts need the execute permission, or a search of PATH would pass over them.
        std::filesystem::permissions(path(std::string("bin/") + dialog),
                                     std::filesystem::perms::owner_all);
    }
    // Copied into a string because a later setenv may invalidate the pointer that getenv returned.
    const std::string oldPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    // The test's folder comes first, so its scripts are found before installed dialog programs;
    // the rest of PATH stays for what the scripts and the tool need.
    setenv("PATH", (path("bin") + ":" + oldPath).c_str(), 1);
    // With both display variables set the run appears to have a desktop. Without one, a missing
    // box could simply mean that there was no screen to show it on.
    setenv("DISPLAY", ":0", 1);
    setenv("WAYLAND_DISPLAY", "wayland-0", 1);
    const ToolRun result = snapshot({"--bank", path("unknown-label.fxb"), "-o", path("w.png")});
    // Put back before the checks, since the environment belongs to the whole test process. The two
    // display variables are left empty, not at their former values.
    setenv("PATH", oldPath.c_str(), 1);
    setenv("DISPLAY", "", 1);
    setenv("WAYLAND_DISPLAY", "", 1);

    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_FALSE(std::filesystem::exists(path("boxes.txt")))
        << tbx::testing::fileText(path("boxes.txt"));
    // Shows that the editor did have something to report. Without this, the absence of boxes.txt
    // would also pass for a run in which no message arose.
    EXPECT_NE(result.err.find("FATAL ERROR: Could not determine sample label"), std::string::npos)
        << result.err;
}

} // namespace
