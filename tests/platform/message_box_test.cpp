// The real message box path, with stand-ins for the desktop's dialog programs (Linux), and the
// sink that takes the boxes instead of the screen (every platform).
#include "platform/dialogs/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Shown = std::vector<std::pair<std::string, std::string>>;

// Messages are followed to where they end up: a sink, a dialog program or standard error. The sink
// test passes a list as the context pointer, and this callback appends to it. Elsewhere than on
// Windows, the MessageBox fixture points PATH at a scratch folder of small shell scripts that
// stand in for the dialog programs and write down their arguments. Tests install a script, name a
// display, show a message, then compare those arguments with what reached standard error. The last
// test shows a box on one thread and ends it from another.
void record(void* context, const char* caption, const char* text) {
    static_cast<Shown*>(context)->emplace_back(caption, text);
}

TEST(MessageSink, TakesEveryMessageWhileSetAndTheBoxesComeBackWhenCleared) {
    Shown first;
    Shown second;
    tbx::platform::setMessageSink(record, &first);
    tbx::platform::showErrorMessage("ERROR", "Could not open file:\nC:\\x.wav");
    tbx::platform::setMessageSink(record, &second);
    tbx::platform::showErrorMessage("FATAL ERROR", "");
    // The context points at the local lists, so the sink must be cleared before they go out of
    // scope.
    tbx::platform::setMessageSink(nullptr, nullptr);
    EXPECT_EQ(first, (Shown{{"ERROR", "Could not open file:\nC:\\x.wav"}}));
    EXPECT_EQ(second, (Shown{{"FATAL ERROR", ""}}));
}

} // namespace

#ifndef _WIN32
#include "tests/support/standard_error.h"
#include "tests/support/wav_bytes.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using tbx::platform::showErrorMessage;
using tbx::testing::ScratchFolder;

// One real line break, then a backslash followed by n that must stay two characters. A shell
// expanding the text would run touch and create the file pwned.
const char* const kTricky =
    "File seems corrupt:\n/tmp/a $(touch pwned) 'q' \"d\" ; | \\n & <b>.wav";

// Puts a variable back as it was, keeping unset apart from empty. The name is held as a bare
// pointer, so it must outlive the object; string literals do.
class EnvironmentVariable {
  public:
    explicit EnvironmentVariable(const char* name) : name_(name) {
        if (const char* value = std::getenv(name)) saved_ = value;
    }
    ~EnvironmentVariable() {
        if (saved_)
            ::setenv(name_, saved_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    void set(const std::string& value) { ::setenv(name_, value.c_str(), 1); }

  private:
    const char* name_;
    std::optional<std::string> saved_;
};

class MessageBox : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(::mkdir(bin().c_str(), 0755), 0);
        // Nothing else is on PATH, so a dialog program installed on the machine is not found. The
        // scripts call sleep and mv by full path for the same reason.
        path.set(bin());
        display.set("");
        wayland.set("");
        logFile.set(folder.path() + "/arguments");
        // Where a shell, had one run the text, would leave its file.
        ASSERT_EQ(::chdir(folder.path().c_str()), 0);
    }
    // Steps out of the scratch folder before the fixture's members are destroyed.
    void TearDown() override { EXPECT_EQ(::chdir("/"), 0); }

    std::string bin() const { return folder.path() + "/bin"; }

    // A dialog program that takes its time, then records its arguments and exits with status.
    void installDialog(const std::string& name, int status) {
        const std::string file = bin() + "/" + name;
        // The arguments are written only after the sleep, so a caller that did not wait would find
        // no log yet. Each one ends in a zero byte, which no argument can contain, so line breaks
        // in the text do not split it.
        std::ofstream(file)
            << "#!/bin/sh\n/bin/sleep 0.2\nprintf '%s\\0' \"$@\" > \"$TBX_DIALOG_LOG\"\nexit "
            << status << "\n";
        ::chmod(file.c_str(), 0755);
    }

    // The arguments the last dialog program got; empty when none ran.
    std::vector<std::string> dialogArguments() const {
        // With no log file the stream reads as empty, and the result is an empty list.
        std::ifstream in(folder.path() + "/arguments", std::ios::binary);
        const std::string all((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
        std::vector<std::string> arguments;
        std::string current;
        for (char c : all) {
            if (c == '\0') {
                arguments.push_back(current);
                current.clear();
            } else {
                current += c;
            }
        }
        return arguments;
    }

    // What the call wrote to standard error.
    std::string standardErrorOf(const char* caption, const char* text) {
        const std::string captured = folder.path() + "/stderr";
        // Text buffered earlier must go to the real standard error, not into the captured file.
        std::fflush(stderr);
        const int saved = ::dup(STDERR_FILENO);
        std::FILE* sink = std::fopen(captured.c_str(), "w");
        ::dup2(::fileno(sink), STDERR_FILENO);
        // The descriptor itself is redirected, not just the stream, so output from child processes
        // is caught as well.
        showErrorMessage(caption, text);
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
        std::fclose(sink);
        std::ifstream in(captured);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // Declared first and so destroyed last, after the variables below have been restored.
    ScratchFolder folder;
    EnvironmentVariable path{"PATH"};
    EnvironmentVariable display{"DISPLAY"};
    EnvironmentVariable wayland{"WAYLAND_DISPLAY"};
    EnvironmentVariable logFile{"TBX_DIALOG_LOG"};
};

TEST_F(MessageBox, WithoutADesktopTheMessageGoesToStandardError) {
    installDialog("zenity", 0);
    EXPECT_EQ(standardErrorOf("ERROR", "Could not open file:\n/x.wav"),
              "ERROR: Could not open file:\n/x.wav\n");
    EXPECT_TRUE(dialogArguments().empty());
}

TEST_F(MessageBox, ZenityGetsCaptionAndTextAsArgumentsAndIsWaitedFor) {
    installDialog("zenity", 0);
    display.set(":0");
    EXPECT_EQ(standardErrorOf("ERROR", kTricky), "");
    // As it is: without markup zenity neither reads escapes nor tags in its text.
    const std::string expectedText = std::string("--text=") + kTricky;
    EXPECT_EQ(dialogArguments(),
              (std::vector<std::string>{"--error", "--no-markup", "--title=ERROR", expectedText}));
    EXPECT_FALSE(std::ifstream(folder.path() + "/pwned").good()) << "the text reached a shell";
}

TEST_F(MessageBox, KdialogServesAWaylandSessionWithoutZenity) {
    // Only kdialog is installed and DISPLAY stays empty, so a Wayland session alone has to count
    // as a desktop.
    installDialog("kdialog", 0);
    wayland.set("wayland-0");
    EXPECT_EQ(standardErrorOf("ERROR", kTricky), "");
    EXPECT_EQ(dialogArguments(),
              (std::vector<std::string>{"--title", "ERROR", "--error", kTricky}));
}

TEST_F(MessageBox, ADialogProgramThatCannotShowItsBoxLeavesTheMessageOnStandardError) {
    installDialog("zenity", 255);
    display.set(":0");
    EXPECT_EQ(standardErrorOf("ERROR", "Wrong file format:\n/y.wav"),
              "ERROR: Wrong file format:\n/y.wav\n");
    // Four arguments prove that the program was found and run, so its exit status is what sent the
    // message to standard error.
    EXPECT_EQ(dialogArguments().size(), 4u);
}

TEST_F(MessageBox, NoDialogProgramLeavesTheMessageOnStandardError) {
    display.set(":0");
    EXPECT_EQ(standardErrorOf("FATAL ERROR", "text"), "FATAL ERROR: text\n");
}

// A box shown on one thread and ended from another: show() returns, the dialog program is
// gone, and the message is left on standard error, also when the program ignores the request
// to close or end() came first.
TEST_F(MessageBox, AnEndableBoxEndsFromAnotherThreadWithoutWaitingForAnAnswer) {
    using namespace std::chrono_literals;
    struct Case {
        const char* what;
        const char* beforeWaiting; // the dialog program's first lines
        bool endedFirst;
    };
    const Case cases[] = {
        {"a dialog that closes when asked", "", false},
        {"a dialog that ignores the request", "trap '' TERM\n", false},
        {"a box after end()", "", true},
    };
    display.set(":0");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string pidFile = folder.path() + "/pid";
        // A pid left from the previous case would end the wait below too early.
        std::filesystem::remove(pidFile);
        const std::string file = bin() + "/zenity";
        // The pid is written to a second file and renamed, so the reader never sees half a number.
        // exec keeps the shell's pid for sleep, and an ignored TERM stays ignored across it.
        std::ofstream(file) << "#!/bin/sh\n"
                            << c.beforeWaiting << "echo $$ > \"" << pidFile << ".new\"\n/bin/mv \""
                            << pidFile << ".new\" \"" << pidFile << "\"\nexec /bin/sleep 30\n";
        ::chmod(file.c_str(), 0755);

        // Declared before the future, whose destructor waits for the thread, so the box outlives
        // the thread using it.
        tbx::platform::EndableMessageBox box;
        if (c.endedFirst) box.end();
        std::future<void> shown;
        const std::string left = tbx::testing::captureStandardError([&] {
            shown = std::async(std::launch::async, [&] { box.show("ERROR", "Channel 2:\nx"); });
            pid_t dialog = 0;
            // Waits up to 5 seconds for the script to report its pid. After an early end() no
            // program is expected, so the loop is skipped.
            for (auto end = std::chrono::steady_clock::now() + 5s;
                 !c.endedFirst && dialog == 0 && std::chrono::steady_clock::now() < end;)
                if (!(std::ifstream(pidFile) >> dialog)) std::this_thread::sleep_for(2ms);
            const auto ending = std::chrono::steady_clock::now();
            // In the last case this is the second end() on the same box, which must do no harm.
            box.end();
            EXPECT_LT(std::chrono::steady_clock::now() - ending, 1s);
            const bool ended = shown.wait_for(2s) == std::future_status::ready;
            EXPECT_TRUE(ended) << "show() still waits";
            // Otherwise the wait below could last until the 30-second sleep is over.
            if (!ended && dialog > 0) ::kill(dialog, SIGKILL);
            shown.wait();
            if (dialog > 0) {
                // Signal 0 only asks whether the process exists. A zombie would still be found, so
                // ESRCH means it was also reaped.
                EXPECT_EQ(::kill(dialog, 0), -1) << "the dialog program is still there";
                EXPECT_EQ(errno, ESRCH);
            }
        });
        EXPECT_EQ(left, "ERROR: Channel 2:\nx\n");
        // The pid file exists only if the script ran: a box ended first must not start one.
        EXPECT_EQ(std::ifstream(pidFile).good(), !c.endedFirst);
    }
}

} // namespace
#endif
