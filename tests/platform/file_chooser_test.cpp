// The real file chooser layer, run against stand-ins for the desktop's dialog programs: small
// scripts that answer with a path, close, break or hang, and record how they were started. The
// user's home, state folder and session bus are the test's own.
#include "platform/dialogs/file_chooser.h"
#include "tests/platform/chooser_test_files.h"

#ifndef _WIN32
#include "platform/dialogs/dialog_programs.h"
#include "tests/support/registry_fixture.h"
#include "tests/support/wav_bytes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using tbx::testing::contentsOf;
using tbx::testing::kKitRequest;
using tbx::testing::kSampleRequest;
using tbx::testing::writeFile;

using tbx::platform::createSystemFileChooser;
using tbx::platform::FileChooser;
using tbx::platform::FileRequest;
using tbx::testing::ScopedEnvironment;
using tbx::testing::ScratchFolder;
using Status = FileChooser::Status;

// Runs the chooser against shell scripts that stand in for zenity and kdialog, and checks its
// outcomes, the arguments and descriptors it hands on, how it ends a process and which folder it
// remembers. A test installs a script, starts the chooser, polls it to an outcome and then reads
// what the script recorded in the scratch folder. The fixture names a bus that is not there, so
// requests go to the dialog programs. Scripts and records are named after the program, so a test
// with several rounds replaces or removes those of the round before.
bool processExists(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

// Gives each test a scratch home, state folder and two program folders, with a chooser that
// searches those two alone. The helpers write the scripts, poll the chooser and read the records
// back.
class FileChooserTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // With an empty path the members below would name /home and /bin of the machine itself.
        ASSERT_FALSE(folder.path().empty());
        for (const std::string& bin : bins)
            ASSERT_EQ(::mkdir(bin.c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(home.c_str(), 0755), 0);
        sample = folder.path() + "/snare.wav";
        writeFile(sample, "RIFF");
    }

    // A stand-in dialog program in bins[binIndex]: it records its arguments, then runs body.
    void installChooser(const std::string& name, const std::string& body, size_t binIndex = 0) {
        // Each argument is written with a zero byte after it, so spaces and newlines inside one do
        // not split it. The body comes last and so decides the exit status. Paths stand in single
        // quotes and must not hold one.
        writeFile(bins[binIndex] + "/" + name,
                  "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" + record(name, "args") + "'\n" + body +
                      "\n",
                  0755);
    }

    // One that prints answer as it is, then exits with status.
    void installAnswering(const std::string& name, const std::string& answer, int status) {
        // The answer reaches the script through a file and cat, so newlines or 300000 bytes of it
        // need no quoting in the script.
        const std::string answerFile = record(name, "answer");
        writeFile(answerFile, answer);
        installChooser(name, "/bin/cat '" + answerFile + "'\nexit " + std::to_string(status));
    }

    // One that stays open until it is ended; it announces itself once it is ready for that. One
    // that ignores SIGTERM gives up after 5 s and leaves a mark that it outlived its end.
    void installHanging(const std::string& name, bool ignoresTerm) {
        // The pid is written under another name and then moved into place, so waitForHanging,
        // which reads the file over and over, cannot see half a number.
        const std::string pidFile = record(name, "pid");
        const std::string announce =
            "echo $$ > '" + pidFile + ".new'\n/bin/mv '" + pidFile + ".new' '" + pidFile + "'\n";
        if (!ignoresTerm) {
            // exec lets sleep take over the shell's pid: the process recorded is the one that gets
            // the signal, and no sleep is left behind when it ends.
            installChooser(name, announce + "exec /bin/sleep 30");
            return;
        }
        // The trap is set before the pid is announced, so SIGTERM is already ignored once a test
        // knows the pid. 100 rounds of 0.05 s make the 5 s, after which the mark is written.
        installChooser(name, "trap '' TERM\n" + announce +
                                 "i=0\nwhile [ $i -lt 100 ]; do /bin/sleep 0.05; i=$((i+1)); done\n"
                                 "echo survived > '" +
                                 record(name, "survived") + "'");
    }

    // The name holds the program but not its folder, so scripts of one name in both bins share
    // their records, such as zenity.args.
    std::string record(const std::string& name, const std::string& what) const {
        return folder.path() + "/" + name + "." + what;
    }

    // The arguments the stand-in got, argv[0] left out; empty when it did not run.
    std::vector<std::string> argumentsOf(const std::string& name) const {
        std::vector<std::string> arguments;
        std::string current;
        // A zero byte closes an argument, so an empty argument is kept as an empty string, and
        // bytes after the last zero are dropped.
        for (char c : contentsOf(record(name, "args"))) {
            if (c != '\0') {
                current += c;
                continue;
            }
            arguments.push_back(current);
            current.clear();
        }
        return arguments;
    }

    bool ran(const std::string& name) const {
        return std::filesystem::exists(record(name, "args"));
    }

    // The pid of a hanging stand-in, once it is ready to be ended; -1 when it never got there.
    pid_t waitForHanging(const std::string& name) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::string pid = contentsOf(record(name, "pid"));
            // A missing file reads as empty, which here means not ready yet.
            if (!pid.empty()) return static_cast<pid_t>(std::stol(pid));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return -1;
    }

    // Polls as an editor's idle would until the chooser has an outcome; the paths of a choice.
    Status outcomeOf(std::vector<std::string>* paths, int* runningPolls = nullptr) {
        // A count above 0 shows that the outcome was not there at the first poll, so start() did
        // not wait for the program.
        int running = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        Status status = chooser->poll(paths);
        // A chooser that hangs leaves the loop after 5 s with kRunning, which then fails the
        // caller's comparison.
        while (status == Status::kRunning && std::chrono::steady_clock::now() < deadline) {
            ++running;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            status = chooser->poll(paths);
        }
        if (runningPolls != nullptr) *runningPolls = running;
        return status;
    }

    // The same for a choice of one file: its path, untouched otherwise.
    Status outcome(std::string* path, int* runningPolls = nullptr) {
        std::vector<std::string> paths;
        const Status status = outcomeOf(&paths, runningPolls);
        // The path is written for a choice alone, so a caller can fill it beforehand and see that
        // other outcomes leave it as it was.
        if (status == Status::kChosen) {
            EXPECT_EQ(paths.size(), 1u);
            if (!paths.empty()) *path = paths[0];
        }
        return status;
    }

    // One poll; a choice of one file gives its path, untouched otherwise.
    Status pollInto(std::string* path) {
        // Does not wait, unlike outcome(), so it can show that a chooser is still running or has
        // nothing more to give.
        std::vector<std::string> paths;
        const Status status = chooser->poll(&paths);
        if (status == Status::kChosen) {
            EXPECT_EQ(paths.size(), 1u);
            if (!paths.empty()) *path = paths[0];
        }
        return status;
    }

    // Members are built in this order: the folder first, then the paths and variables that use it,
    // and the chooser once the environment is in place. They go in reverse, so the chooser ends
    // before its folder does.
    ScratchFolder folder;
    std::string home = folder.path() + "/home";
    std::string stateHome = folder.path() + "/state";
    ScopedEnvironment homeVariable{"HOME", home.c_str()};
    ScopedEnvironment stateVariable{"XDG_STATE_HOME", stateHome.c_str()};
    // No portal: a bus that is not there, and none where a user session would keep one.
    ScopedEnvironment busVariable{"DBUS_SESSION_BUS_ADDRESS",
                                  ("unix:path=" + folder.path() + "/no-bus").c_str()};
    ScopedEnvironment runtimeVariable{"XDG_RUNTIME_DIR", nullptr};
    // Two folders, so that a case can tell the order of the folders from the order of the
    // programs.
    std::vector<std::string> bins{folder.path() + "/bin", folder.path() + "/bin2"};
    std::unique_ptr<FileChooser> chooser = createSystemFileChooser(bins);
    // Filled in SetUp, after the folder is known to be there.
    std::string sample;
};

TEST_F(FileChooserTest, TheChosenPathComesBackAtAnIdleAfterTheChooserClosed) {
    // 0.2 s against 2 ms between polls makes sure that some polls find the program still running.
    installChooser("zenity", "/bin/sleep 0.2\nprintf '%s\\n' '" + sample + "'");
    ASSERT_TRUE(chooser->start(kSampleRequest));
    EXPECT_TRUE(chooser->isRunning());
    EXPECT_FALSE(chooser->start(kSampleRequest)) << "a second chooser while one is open";

    std::string path = "untouched";
    int runningPolls = 0;
    EXPECT_EQ(outcome(&path, &runningPolls), Status::kChosen);
    EXPECT_GT(runningPolls, 0);
    EXPECT_EQ(path, sample);
    EXPECT_FALSE(chooser->isRunning());
    EXPECT_EQ(pollInto(&path), Status::kFailed) << "the outcome is given once";

    // Ready for the next load.
    installAnswering("zenity", "", 1);
    // The same chooser starts again after an outcome was fetched; the script now exits with 1,
    // which stands for a user who closed the dialog.
    ASSERT_TRUE(chooser->start(kSampleRequest));
    EXPECT_EQ(outcome(&path), Status::kCancelled);
    EXPECT_EQ(path, sample);
}

// A file at an absolute path of exactly length bytes.
std::string fileWithPathLength(const std::string& base, size_t length) {
    // Pads the path with nested folders between base and name until it has the length asked for.
    const std::string name = "/s.wav";
    std::string path = base;
    ::mkdir(path.c_str(), 0755);
    // What is left for the folders. The length must be at least that of base and name together, as
    // the unsigned subtraction would wrap below that.
    size_t rest = length - base.size() - name.size();
    while (rest > 0) {
        // At most 200 bytes a folder, because common file systems limit a single name to 255.
        size_t take = rest < 200 ? rest : 200;
        // With 201 bytes left, taking 200 would leave 1, enough for a slash without a name; so 199
        // are taken and the last 2 become "/d".
        if (rest - take == 1) --take; // a folder needs its slash and one character
        // The slash is one of the bytes taken, hence one d fewer.
        path += "/" + std::string(take - 1, 'd');
        ::mkdir(path.c_str(), 0755);
        rest -= take;
    }
    path += name;
    writeFile(path, "RIFF");
    return path;
}

TEST_F(FileChooserTest, OnlyAnExistingFileAtAnAbsolutePathThatFitsIsChosen) {
    // The request's last value is its limit in bytes: a path of 319 still fits and one of 320 does
    // not.
    const std::string longest = fileWithPathLength(folder.path() + "/a", 319);
    const std::string tooLong = fileWithPathLength(folder.path() + "/b", 320);
    ASSERT_EQ(longest.size(), 319u);
    ASSERT_EQ(tooLong.size(), 320u);
    // Both files exist, so their length is the one thing that can tell them apart below.
    ASSERT_TRUE(std::filesystem::is_regular_file(longest));
    ASSERT_TRUE(std::filesystem::is_regular_file(tooLong));
    // Names the same existing file as sample, so a refusal can come from nothing but the missing
    // slash at the front.
    const std::string relative =
        std::filesystem::relative(sample, std::filesystem::current_path()).string();
    ASSERT_NE(relative.front(), '/');

    struct Case {
        const char* what;
        std::string answer;
        int exitStatus;
        Status expected;
    };
    // The exit status counts before the output: 1 is cancelled, and 2 or 255 is failed, even with
    // a good path printed. With 0 there must be exactly one acceptable path, so "nothing" fails
    // there, while the same empty output with 1 is a cancel.
    const Case cases[] = {
        {"a path and a newline", sample + "\n", 0, Status::kChosen},
        {"a path without newline", sample, 0, Status::kChosen},
        {"the longest path that fits", longest + "\n", 0, Status::kChosen},
        {"one byte too long", tooLong + "\n", 0, Status::kFailed},
        {"a file that does not exist", folder.path() + "/missing.wav\n", 0, Status::kFailed},
        {"a relative path", relative + "\n", 0, Status::kFailed},
        {"a folder", folder.path() + "\n", 0, Status::kFailed},
        {"two lines", sample + "\n" + sample + "\n", 0, Status::kFailed},
        {"nothing", "", 0, Status::kFailed},
        // More than a pipe holds: it is read while the chooser runs, or the chooser never ends.
        {"a flood", std::string(300000, 'a'), 0, Status::kFailed},
        {"cancelled", "", 1, Status::kCancelled},
        {"broken", "", 2, Status::kFailed},
        {"broken with a path", sample + "\n", 255, Status::kFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        installAnswering("zenity", c.answer, c.exitStatus);
        ASSERT_TRUE(chooser->start(kSampleRequest));
        std::string path = "untouched";
        const Status status = outcome(&path);
        EXPECT_EQ(status, c.expected);
        // An answer without a newline is compared whole: find gives npos, and substr then keeps
        // everything.
        EXPECT_EQ(path, status == Status::kChosen ? c.answer.substr(0, c.answer.find('\n'))
                                                  : "untouched");
    }
}

TEST_F(FileChooserTest, AChooserKilledBySignalHasFailed) {
    // The good path is already in the pipe when the script kills itself, so the way it ended is
    // what has to turn the outcome into a failure.
    installChooser("zenity", "printf '%s\\n' '" + sample + "'\nkill -KILL $$");
    ASSERT_TRUE(chooser->start(kSampleRequest));
    std::string path;
    EXPECT_EQ(outcome(&path), Status::kFailed);
}

TEST_F(FileChooserTest, TheRequestReachesEachChooserAsItIsWithoutAShell) {
    // A shell that got to expand the title would create this file through either of the two touch
    // commands.
    const std::string pwned = folder.path() + "/pwned";
    const std::string title =
        "Select \"it\" 'now' $(touch " + pwned + ") `touch " + pwned + "` ; | & $HOME \\n *";
    const FileRequest request{title, {{"WAV Samples", {"*.wav"}}}, false, 319};
    // The same title with several filters and files, so the longer argument lists are checked for
    // quoting too.
    const FileRequest kits{title, kKitRequest.filters, true, 319};
    struct Case {
        const char* program;
        FileRequest request;
        std::vector<std::string> arguments;
    };
    // The programs want the same request in different forms: zenity gets one option a filter with
    // the name first, kdialog one argument for them all, patterns first and filters split by
    // newlines. The start folder ends in a slash for zenity and has none for kdialog.
    const Case cases[] = {
        {"zenity",
         request,
         {"--file-selection", "--title=" + title, "--filename=" + home + "/",
          "--file-filter=WAV Samples | *.wav"}},
        {"kdialog", request, {"--title", title, "--getopenfilename", home, "*.wav|WAV Samples"}},
        // Every filter in order, the first chosen at open, and several files with one path a
        // line.
        {"zenity",
         kits,
         {"--file-selection", "--title=" + title, "--multiple", "--separator=\n",
          "--filename=" + home + "/", "--file-filter=Samples | *.wav *.WAV *.flac",
          "--file-filter=Drum kits | drumkit.xml *.h2drumkit", "--file-filter=All files | *"}},
        {"kdialog",
         kits,
         {"--title", title, "--multiple", "--separate-output", "--getopenfilename", home,
          "*.wav *.WAV *.flac|Samples\ndrumkit.xml *.h2drumkit|Drum kits\n*|All files"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + (c.request.multiple ? ", several files" : ""));
        // zenity is preferred where both are installed, so it has to go before kdialog's turn.
        std::filesystem::remove(bins[0] + "/zenity");
        // Closing at once is enough, as the arguments are recorded before the script exits.
        installAnswering(c.program, "", 1);
        ASSERT_TRUE(chooser->start(c.request));
        std::string path;
        EXPECT_EQ(outcome(&path), Status::kCancelled);
        EXPECT_EQ(argumentsOf(c.program), c.arguments);
    }
    EXPECT_FALSE(std::filesystem::exists(pwned)) << "the title reached a shell";
}

// Both programs print one path a line for several files, so the same answers have to give the same
// result from either.
TEST_F(FileChooserTest, SeveralChosenFilesComeBackInOrderAndOneBadPathFailsThemAll) {
    const std::string kick = folder.path() + "/kick.wav";
    const std::string hat = folder.path() + "/hat with spaces.wav";
    writeFile(kick, "RIFF");
    writeFile(hat, "RIFF");
    const std::string tooLong = fileWithPathLength(folder.path() + "/b", 320);
    struct Case {
        const char* what;
        std::string answer;
        std::vector<std::string> expected; // empty: failed
    };
    // The check is all or nothing: kick and hat with an empty line between them fail, though both
    // files exist.
    const Case cases[] = {
        {"three in the order chosen",
         kick + "\n" + sample + "\n" + hat + "\n",
         {kick, sample, hat}},
        {"without the last newline", hat + "\n" + kick, {hat, kick}},
        {"one", sample + "\n", {sample}},
        {"one that does not exist", kick + "\n" + folder.path() + "/missing.wav\n" + hat, {}},
        {"one relative", kick + "\nsnare.wav\n", {}},
        {"one a folder", folder.path() + "\n" + kick + "\n", {}},
        {"one too long", kick + "\n" + tooLong + "\n", {}},
        {"an empty line between", kick + "\n\n" + hat + "\n", {}},
        {"nothing", "", {}},
    };
    for (const char* program : {"zenity", "kdialog"}) {
        // Without this the zenity of the first round would be started again in kdialog's round.
        std::filesystem::remove(bins[0] + "/zenity");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(program) + ": " + c.what);
            installAnswering(program, c.answer, 0);
            ASSERT_TRUE(chooser->start(kKitRequest));
            // Shows that a failed choice hands over nothing, not even the good paths that came
            // before the bad one.
            std::vector<std::string> paths{"untouched"};
            const Status status = outcomeOf(&paths);
            EXPECT_EQ(status, c.expected.empty() ? Status::kFailed : Status::kChosen);
            EXPECT_EQ(paths,
                      c.expected.empty() ? std::vector<std::string>{"untouched"} : c.expected);
        }
    }
}

TEST_F(FileChooserTest, TheChooserGetsNullInputItsOutputPipeAndNoneOfOurDescriptors) {
    // A descriptor of ours that a careless start would hand on.
    const int ours = ::open(sample.c_str(), O_RDONLY);
    ASSERT_GE(ours, 0);
    // dup2 makes the copy without close-on-exec, so it would pass into the new program unless the
    // layer closes it. The fixed number lets the script look for it.
    ASSERT_EQ(::dup2(ours, 77), 77);
    // Holds what the script's descriptors 0, 1 and 2 link to, one a line. $$ remains the script's
    // own pid inside $(...), so the links are those of the script and not of a subshell.
    const std::string seen = record("zenity", "fds");
    // Looked at before the script's own redirection changes its output.
    installChooser("zenity", "link() { /bin/readlink /proc/$$/fd/$1; }\n"
                             "printf '%s\\n' \"$(link 0)\" \"$(link 1)\" \"$(link 2)\" > '" +
                                 seen + "'\n[ -e /proc/$$/fd/77 ] && echo leaked >> '" + seen +
                                 "'\nexit 1");
    ASSERT_TRUE(chooser->start(kSampleRequest));
    std::string path;
    EXPECT_EQ(outcome(&path), Status::kCancelled);
    ::close(77);
    ::close(ours);

    const std::string fds = contentsOf(seen);
    // Input comes from /dev/null and output goes into a pipe, the one the chosen path is read
    // from.
    EXPECT_TRUE(fds.starts_with("/dev/null\npipe:[")) << fds;
    // The third link is that of the error output. "leaked" would stand on a line after it, so this
    // comparison also fails when descriptor 77 was handed on.
    EXPECT_TRUE(fds.ends_with("]\n/dev/null\n")) << fds;
}

TEST_F(FileChooserTest, ZenityIsPreferredAndOnlyARunnableProgramIsStarted) {
    // Two different ways to be unusable: kNotExecutable lacks the execute bit, while kNotAProgram
    // has it but holds nothing the kernel can start, which shows only at the exec itself.
    enum class Kind { kWorking, kNotExecutable, kNotAProgram };
    struct Installed {
        const char* name;
        Kind kind;
        // Index into bins of the folder it is put in.
        size_t bin;
    };
    struct Case {
        const char* what;
        std::vector<Installed> installed;
        const char* expected; // the program that ran; null: start() refuses
    };
    // In "both", zenity lies in the second folder and kdialog in the first, yet zenity runs: the
    // order of the programs counts before that of the folders.
    const Case cases[] = {
        {"zenity alone", {{"zenity", Kind::kWorking, 0}}, "zenity"},
        {"kdialog alone", {{"kdialog", Kind::kWorking, 0}}, "kdialog"},
        {"both", {{"kdialog", Kind::kWorking, 0}, {"zenity", Kind::kWorking, 1}}, "zenity"},
        {"neither", {}, nullptr},
        {"zenity not executable",
         {{"zenity", Kind::kNotExecutable, 0}, {"kdialog", Kind::kWorking, 1}},
         "kdialog"},
        {"zenity that cannot start",
         {{"zenity", Kind::kNotAProgram, 0}, {"kdialog", Kind::kWorking, 1}},
         "kdialog"},
        {"only one that cannot start", {{"zenity", Kind::kNotAProgram, 0}}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases install into either folder, so both are emptied of both programs first.
        for (const std::string& bin : bins) {
            std::filesystem::remove(bin + "/zenity");
            std::filesystem::remove(bin + "/kdialog");
        }
        // A record from an earlier case would make ran() report a program that did not start in
        // this one.
        std::filesystem::remove(record("zenity", "args"));
        std::filesystem::remove(record("kdialog", "args"));
        for (const Installed& program : c.installed) {
            const std::string file = bins[program.bin] + "/" + program.name;
            if (program.kind == Kind::kNotAProgram) writeFile(file, "neither ELF nor #!", 0755);
            if (program.kind == Kind::kWorking || program.kind == Kind::kNotExecutable)
                installChooser(program.name, "exit 1", program.bin);
            // Done after installing, because installChooser gives its script the mode 0755.
            if (program.kind == Kind::kNotExecutable) ::chmod(file.c_str(), 0644);
        }

        // A failed exec has to be known before start() returns: it either goes on to the next
        // program or reports that there is none.
        ASSERT_EQ(chooser->start(kSampleRequest), c.expected != nullptr);
        EXPECT_EQ(chooser->isRunning(), c.expected != nullptr);
        if (c.expected == nullptr) continue;
        std::string path;
        EXPECT_EQ(outcome(&path), Status::kCancelled);
        EXPECT_TRUE(ran(c.expected));
        // The two results add up as 0 or 1 each, so 1 means that the other program was not started
        // as well.
        EXPECT_EQ(ran("zenity") + ran("kdialog"), 1);
    }
}

// Each case brings a chooser to the point where its program is known to be running, ends it, and
// then looks for the process at once, so the layer must have ended and reaped it before it
// returned.
TEST_F(FileChooserTest, ClosingTheEditorEndsTheChooserAndLeavesNoProcess) {
    struct Case {
        const char* what;
        bool ignoresTerm;
        bool byDestructor;
    };
    const Case cases[] = {
        {"cancel", false, false},
        {"destructor", false, true},
        {"cancel of one that ignores SIGTERM", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The pid of the case before would be taken for that of the new script.
        std::filesystem::remove(record("zenity", "pid"));
        installHanging("zenity", c.ignoresTerm);
        // Null in the case after the destructor's, which needs a chooser of its own.
        if (chooser == nullptr) chooser = createSystemFileChooser(bins);
        ASSERT_TRUE(chooser->start(kSampleRequest));
        // From here on the script has its trap set, if it has one, so the ending below meets the
        // behaviour the case names.
        const pid_t pid = waitForHanging("zenity");
        ASSERT_GT(pid, 0);
        std::string path = "untouched";
        EXPECT_EQ(pollInto(&path), Status::kRunning);

        if (c.byDestructor) {
            chooser.reset();
        } else {
            chooser->cancel();
            EXPECT_FALSE(chooser->isRunning());
            // Poll gives kFailed after cancel() because there is no outcome left to fetch.
            EXPECT_EQ(pollInto(&path), Status::kFailed);
        }
        EXPECT_EQ(path, "untouched");
        // Reaped by the layer: no zombie left to us, and no such process at all.
        int status = 0;
        // waitpid fails with ECHILD when the pid is no longer a child of this process; an unreaped
        // one would be returned here, and one still running would give 0.
        EXPECT_EQ(::waitpid(pid, &status, WNOHANG), -1);
        EXPECT_EQ(errno, ECHILD);
        EXPECT_FALSE(processExists(pid));
        // The script writes this mark after its 5 s, so its absence shows that it was ended and
        // did not run out by itself. With SIGTERM ignored, that takes a stronger signal.
        EXPECT_FALSE(std::filesystem::exists(record("zenity", "survived")));
    }
}

// A host that reaps children on its own, by ignoring SIGCHLD or in a handler of its own.
void reapEveryChild(int) {
    // Runs as a signal handler, in the middle of other code that may be about to read errno, which
    // waitpid changes; so the value is put back at the end.
    const int saved = errno;
    int status = 0;
    // Children that end close together can share one SIGCHLD, so it goes on until waitpid gives 0
    // for none ended or -1 for none left.
    while (::waitpid(-1, &status, WNOHANG) > 0) {
    }
    errno = saved;
}

// Puts one of the two ways of reaping in place for its lifetime and gives the former action back
// at the end, so later tests can wait for their children again.
class ChildReapingHost {
  public:
    explicit ChildReapingHost(bool ignore) {
        struct sigaction action = {};
        // With SIG_IGN the kernel discards ended children by itself. Either way a waitpid in the
        // layer may find the child gone and its exit status with it.
        action.sa_handler = ignore ? SIG_IGN : reapEveryChild;
        // Calls interrupted by the handler are resumed where the system allows it, instead of
        // failing with EINTR.
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGCHLD, &action, &saved_);
    }
    ~ChildReapingHost() { ::sigaction(SIGCHLD, &saved_, nullptr); }
    // A copy would restore the former action a second time when it is destroyed.
    ChildReapingHost(const ChildReapingHost&) = delete;
    ChildReapingHost& operator=(const ChildReapingHost&) = delete;

  private:
    struct sigaction saved_;
};

// Chosen and cancelled differ in the exit status, so getting both right shows that the layer
// learns the status even when the host has reaped the child first.
TEST_F(FileChooserTest, AHostThatReapsChildrenStillGetsTheOutcome) {
    for (bool ignore : {true, false}) {
        SCOPED_TRACE(ignore ? "SIGCHLD ignored" : "SIGCHLD handler");
        // In place before the program starts and until the end of the round, so it covers each
        // child of that round.
        ChildReapingHost host(ignore);

        installAnswering("zenity", sample + "\n", 0);
        ASSERT_TRUE(chooser->start(kSampleRequest));
        std::string path;
        EXPECT_EQ(outcome(&path), Status::kChosen);
        EXPECT_EQ(path, sample);

        installAnswering("zenity", "", 1);
        ASSERT_TRUE(chooser->start(kSampleRequest));
        EXPECT_EQ(outcome(&path), Status::kCancelled);

        // The pid of the first round would otherwise be read in the second.
        std::filesystem::remove(record("zenity", "pid"));
        installHanging("zenity", false);
        ASSERT_TRUE(chooser->start(kSampleRequest));
        const pid_t pid = waitForHanging("zenity");
        ASSERT_GT(pid, 0);
        chooser->cancel();
        EXPECT_FALSE(chooser->isRunning());
        // The host's own reaping may come a moment after the layer returned.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // An ended child that is not reaped yet still counts as existing, so the wait lasts until
        // the host's way of reaping has taken it.
        while (processExists(pid) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_FALSE(processExists(pid));
    }
}

// The folder zenity is asked to open in; empty when it was asked for none.
std::string startFolderOf(const std::vector<std::string>& arguments) {
    // The prefix "--filename=" is 11 characters long; what follows is the folder with its closing
    // slash.
    for (const std::string& argument : arguments)
        if (argument.starts_with("--filename=")) return argument.substr(11);
    return {};
}

TEST_F(FileChooserTest, TheChooserOpensWhereTheLastFileWasChosenEvenInANewChooser) {
    const std::string kit = folder.path() + "/kit";
    ASSERT_EQ(::mkdir(kit.c_str(), 0755), 0);
    const std::string kick = kit + "/kick.wav";
    writeFile(kick, "RIFF");
    // The file holds the folder of the last choice and a newline.
    const std::string kept = stateHome + "/tamborix/chooser-folder";

    // Each step with a chooser of its own, as another host or session would have.
    struct Step {
        const char* what;
        std::string answer; // empty: the user closes the chooser
        std::string expectedStart;
    };
    // The steps build on each other: kick is chosen from home, so the second opens in kit. That
    // one is closed, so the third still opens in kit and chooses sample, whose folder the fourth
    // then starts in.
    const Step steps[] = {
        {"the first time: home", kick + "\n", home + "/"},
        {"after a choice: its folder", "", kit + "/"},
        {"a closed chooser keeps the folder", sample + "\n", kit + "/"},
        {"the latest choice counts", "", folder.path() + "/"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        chooser = createSystemFileChooser(bins);
        // An empty answer goes with exit status 1, so it counts as a cancel and not as a failure.
        installAnswering("zenity", step.answer, step.answer.empty() ? 1 : 0);
        ASSERT_TRUE(chooser->start(kSampleRequest));
        std::string path;
        EXPECT_EQ(outcome(&path), step.answer.empty() ? Status::kCancelled : Status::kChosen);
        EXPECT_EQ(startFolderOf(argumentsOf("zenity")), step.expectedStart);
    }
    EXPECT_EQ(contentsOf(kept), folder.path() + "\n");
    // Replaced whole: nothing of the writing is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(stateHome + "/tamborix"),
                            std::filesystem::directory_iterator()),
              1);

    // What the kept file may hold by the next start.
    struct Kept {
        const char* what;
        std::string contents;
        std::string expectedStart;
    };
    // The newline marks a folder that was written completely: the same kit path is used with it
    // and refused without it. A refused entry leads to home, not to a failed start.
    const Kept keptCases[] = {
        {"a folder that is there", kit + "\n", kit + "/"},
        {"a folder gone since", folder.path() + "/gone\n", home + "/"},
        {"a file, not a folder", kick + "\n", home + "/"},
        {"a relative folder", "kit\n", home + "/"},
        {"a folder cut off before its newline", kit, home + "/"},
        {"two lines", kit + "\n" + kit + "\n", home + "/"},
        {"nothing", "", home + "/"},
    };
    for (const Kept& c : keptCases) {
        SCOPED_TRACE(c.what);
        // Can be written directly, because the choices above have already made the folder it lies
        // in.
        writeFile(kept, c.contents);
        chooser = createSystemFileChooser(bins);
        // Closed without a choice, so the case does not put a folder of its own into the kept
        // file.
        installAnswering("zenity", "", 1);
        ASSERT_TRUE(chooser->start(kSampleRequest));
        std::string path;
        EXPECT_EQ(outcome(&path), Status::kCancelled);
        EXPECT_EQ(startFolderOf(argumentsOf("zenity")), c.expectedStart);
    }
}

TEST_F(FileChooserTest, WithoutAStateFolderTheFolderIsKeptUnderHome) {
    // Unset after the fixture has made its chooser, so the state folder must be looked up later
    // than at construction for this test to pass.
    const ScopedEnvironment unset{"XDG_STATE_HOME", nullptr};
    const std::string kit = folder.path() + "/kit";
    ASSERT_EQ(::mkdir(kit.c_str(), 0755), 0);
    writeFile(kit + "/kick.wav", "RIFF");
    installAnswering("zenity", kit + "/kick.wav\n", 0);
    ASSERT_TRUE(chooser->start(kSampleRequest));
    std::string path;
    ASSERT_EQ(outcome(&path), Status::kChosen);
    // The state folder's default place. SetUp makes home alone, so the folders from .local down
    // have to be created on the way.
    EXPECT_EQ(contentsOf(home + "/.local/state/tamborix/chooser-folder"), kit + "\n");
    // Open to the owner alone, mode 0700. The mask leaves the nine permission bits and drops
    // special ones, such as a set-group-ID bit taken over from the parent.
    EXPECT_EQ(std::filesystem::status(home + "/.local/state/tamborix").permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}

TEST(DialogProgramFolders, AbsoluteSearchPathFoldersComeFirstAndNoOtherKind) {
    // Follow whatever PATH gives, even when there is no PATH.
    const std::vector<std::string> system{"/usr/local/bin", "/usr/bin", "/bin"};
    struct Case {
        const char* path; // null: no PATH at all
        std::vector<std::string> first;
    };
    // Entries are taken as they are written: "/b/" keeps its slash, and folders are not merged, so
    // "/usr/bin:/bin" gives those two and then the three system folders, with both named twice.
    const Case cases[] = {
        {nullptr, {}},
        {"", {}},
        {"/opt/zenity/bin", {"/opt/zenity/bin"}},
        {"/a:/b/", {"/a", "/b/"}},
        // Empty and relative entries would name the current folder or one below it.
        {":/a::.:bin:./bin:../bin:/b:", {"/a", "/b"}},
        {"/usr/bin:/bin", {"/usr/bin", "/bin"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path != nullptr ? c.path : "(none)");
        std::vector<std::string> expected = c.first;
        expected.insert(expected.end(), system.begin(), system.end());
        EXPECT_EQ(tbx::platform::dialogProgramFolders(c.path), expected);
    }
}

TEST_F(FileChooserTest, TheSearchPathIsLookedInFirstAndTheCurrentFolderNever) {
    // A stand-in in the current folder that must never run, and one on an absolute PATH entry.
    const std::string here = std::filesystem::current_path().string();
    // The current folder belongs to the whole process, so it has to be put back before the test
    // can end.
    ASSERT_EQ(::chdir(bins[0].c_str()), 0);
    // Both scripts write to the same record, and the word in it tells which of them ran.
    installChooser("zenity", "echo current > '" + record("zenity", "which") + "'\nexit 1", 0);
    installChooser("zenity", "echo path > '" + record("zenity", "which") + "'\nexit 1", 1);
    const ScopedEnvironment path{"PATH", (".::bin:../bin:" + bins[1]).c_str()};
    // Made without folders, so that it takes them from PATH, and therefore only after PATH is set.
    chooser = createSystemFileChooser();
    const bool started = chooser->start(kSampleRequest);
    std::string chosen;
    // The result is kept and not asserted yet, because a fatal failure here would leave the test
    // in the wrong folder.
    const Status status = started ? outcome(&chosen) : Status::kFailed;
    ASSERT_EQ(::chdir(here.c_str()), 0);
    ASSERT_TRUE(started);
    EXPECT_EQ(status, Status::kCancelled);
    EXPECT_EQ(contentsOf(record("zenity", "which")), "path\n");
}

} // namespace
#endif
