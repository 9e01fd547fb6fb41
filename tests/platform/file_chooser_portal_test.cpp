// The file chooser through the desktop portal, on a session bus of the test's own with a
// stand-in portal on it, and the dialog programs it falls back to when the portal cannot help.
#include "platform/dialogs/file_chooser.h"
#include "tests/platform/chooser_test_files.h"
#include "tests/platform/stand_in_portal.h"
#include "tests/support/registry_fixture.h"
#include "tests/support/wav_bytes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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
using tbx::platform::FileFilter;
using tbx::platform::FileRequest;
using tbx::testing::PrivateSessionBus;
using tbx::testing::ScopedEnvironment;
using tbx::testing::ScratchFolder;
using tbx::testing::StandInPortal;
using Answer = StandInPortal::Answer;
using Status = FileChooser::Status;

std::string uriOf(const std::string& path) { return "file://" + path; }

void expectSameFilter(const FileFilter& got, const FileFilter& expected) {
    EXPECT_EQ(got.name, expected.name);
    EXPECT_EQ(got.patterns, expected.patterns);
}

class PortalChooserTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The bus and the portal come up while the members are built, so their failure is reported
        // here; a fatal failure in SetUp keeps the test body from running.
        ASSERT_FALSE(bus.address().empty()) << "the test's dbus-daemon did not start";
        ASSERT_TRUE(portal->running()) << "the stand-in portal is not on the bus";
        ASSERT_EQ(::mkdir(bin.c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(home.c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(kit.c_str(), 0755), 0);
        // Four bytes do: the tests expect a choice to be accepted because the file exists, not
        // because it is a playable WAV.
        for (const std::string* file : {&kick, &snare, &sample})
            writeFile(*file, "RIFF");
    }

    // A stand-in zenity that answers with a path and marks that it ran.
    void installZenity(const std::string& answer) {
        // The answer stands between single quotes in the script, so it must not hold one itself.
        // The script ends with printf, whose success gives exit status 0.
        writeFile(bin + "/zenity",
                  "#!/bin/sh\necho ran > '" + folder.path() + "/zenity.ran'\nprintf '%s\\n' '" +
                      answer + "'\n",
                  0755);
    }
    // The mark stays until it is removed, so a test with several rounds has to delete it before
    // each.
    bool zenityRan() const { return std::filesystem::exists(folder.path() + "/zenity.ran"); }

    // Polls as an editor's idle would until the chooser has an outcome.
    Status outcomeOf(std::vector<std::string>* paths, int* runningPolls = nullptr) {
        // Counts the polls that found the chooser still running; a start that blocked until the
        // answer was there would leave it at 0.
        int running = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        Status status = chooser->poll(paths);
        // After 5 s the loop gives up and kRunning is returned, so a chooser that hangs fails the
        // caller's comparison instead of stalling the test.
        while (status == Status::kRunning && std::chrono::steady_clock::now() < deadline) {
            ++running;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            status = chooser->poll(paths);
        }
        if (runningPolls != nullptr) *runningPolls = running;
        return status;
    }

    // The order of these members is the order they are built in: the folder before the paths made
    // from it, the bus before the variable and the portal that take its address, the chooser after
    // them all. Destruction runs backwards, so the chooser goes while the portal and the bus are
    // still there.
    ScratchFolder folder;
    std::string home = folder.path() + "/home";
    std::string kit = folder.path() + "/my kit";
    std::string kick = kit + "/kick.wav";
    // The space, the plus and the two-byte é test the decoding: in the portal's answer they are
    // %20, %2B and %C3%A9.
    std::string snare = kit + "/snare 1+é.wav";
    std::string sample = folder.path() + "/sample.wav";
    std::string bin = folder.path() + "/bin";
    ScopedEnvironment homeVariable{"HOME", home.c_str()};
    ScopedEnvironment stateVariable{"XDG_STATE_HOME", (folder.path() + "/state").c_str()};
    // Unset, so that the runtime folder cannot lead the chooser to the session bus of whoever runs
    // the tests.
    ScopedEnvironment runtimeVariable{"XDG_RUNTIME_DIR", nullptr};
    PrivateSessionBus bus{folder.path()};
    ScopedEnvironment busVariable{"DBUS_SESSION_BUS_ADDRESS", bus.address().c_str()};
    // Held by pointer so that a test can take the portal off the bus and put a new one on.
    std::unique_ptr<StandInPortal> portal = std::make_unique<StandInPortal>(bus.address());
    // Given the scratch folder alone to search, so a zenity installed on the machine does not come
    // into play.
    std::unique_ptr<FileChooser> chooser = createSystemFileChooser({bin});
};

// Two choosers run one after the other: the first chooses two files from the kit folder, the
// second shows that the folder outlives the object that chose it. What the portal was asked is
// compared at the end, for both calls together.
TEST_F(PortalChooserTest, ThePortalGetsTheWholeRequestAndItsChoiceComesBackInOrder) {
    // Installed though it must not run: its path differs from the portal's, so a needless fallback
    // would show in the paths and in the mark.
    installZenity(sample);
    // As a portal writes them: escaped where a URI needs it.
    portal->answerWith(Answer::kChosen,
                       {uriOf(kit + "/snare%201%2B%C3%A9.wav"), uriOf(kit + "/kick.wav")});
    ASSERT_TRUE(chooser->start(kKitRequest));
    EXPECT_TRUE(chooser->isRunning());
    EXPECT_FALSE(chooser->start(kKitRequest)) << "a second chooser while one is open";
    std::vector<std::string> paths;
    int runningPolls = 0;
    EXPECT_EQ(outcomeOf(&paths, &runningPolls), Status::kChosen);
    EXPECT_GT(runningPolls, 0) << "start waited for the portal";
    EXPECT_EQ(paths, (std::vector<std::string>{snare, kick}));
    EXPECT_FALSE(chooser->isRunning());
    EXPECT_EQ(chooser->poll(&paths), Status::kFailed) << "the outcome is given once";
    EXPECT_FALSE(zenityRan());

    // The next chooser, a new one as in another host, opens in the folder chosen from.
    chooser = createSystemFileChooser({bin});
    portal->answerWith(Answer::kCancelled);
    ASSERT_TRUE(chooser->start(kSampleRequest));
    EXPECT_EQ(outcomeOf(&paths), Status::kCancelled);

    const std::vector<StandInPortal::Call> calls = portal->calls();
    ASSERT_EQ(calls.size(), 2u);
    const StandInPortal::Call& first = calls[0];
    EXPECT_EQ(first.parentWindow, "");
    EXPECT_EQ(first.title, kKitRequest.title);
    EXPECT_TRUE(first.multiple);
    ASSERT_EQ(first.filters.size(), kKitRequest.filters.size());
    for (size_t i = 0; i < first.filters.size(); ++i)
        expectSameFilter(first.filters[i], kKitRequest.filters[i]);
    // The filter in force at the start is the request's first, here "Samples".
    expectSameFilter(first.currentFilter, kKitRequest.filters[0]);
    EXPECT_TRUE(first.hasCurrentFolder);
    // The portal takes the folder as bytes closed by a zero, which the expected string therefore
    // carries. It is home because no earlier choice has been kept.
    EXPECT_EQ(first.currentFolder, home + '\0');

    const StandInPortal::Call& second = calls[1];
    EXPECT_FALSE(second.multiple);
    ASSERT_EQ(second.filters.size(), 1u);
    expectSameFilter(second.currentFilter, kSampleRequest.filters[0]);
    // Both files of the first choice lie in the kit folder, so the second request starts there.
    EXPECT_EQ(second.currentFolder, kit + '\0');
    // A token of its own each time, as the portal asks, in the characters it allows.
    EXPECT_NE(first.token, second.token);
    // The token becomes an element of the request's object path, and D-Bus allows no other
    // characters in one.
    for (const std::string& token : {first.token, second.token}) {
        EXPECT_FALSE(token.empty());
        EXPECT_EQ(token.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                          "0123456789_"),
                  std::string::npos)
            << token;
    }
    // Both requests ended with an answer from the portal, so neither had to be closed from this
    // side.
    EXPECT_TRUE(portal->closed().empty());
}

TEST_F(PortalChooserTest, ThePortalsAnswerIsCheckedAsAnyOther) {
    const std::string web = "https://example.org/x.wav";
    struct Case {
        const char* what;
        // Also picks the request: kKitRequest when true, kSampleRequest when false.
        bool multiple;
        Answer answer;
        std::vector<std::string> uris;
        std::vector<std::string> expected; // the paths chosen; none: cancelled or failed
    };
    // One bad URI fails the whole choice: with kick, a web address and sample, none of the three
    // is handed over, though two are good files.
    const Case cases[] = {
        {"one file", false, Answer::kChosen, {uriOf(kick)}, {kick}},
        {"cancelled", false, Answer::kCancelled, {}, {}},
        {"the portal failed", false, Answer::kFailed, {}, {}},
        {"no URI", false, Answer::kChosen, {}, {}},
        {"two for one file", false, Answer::kChosen, {uriOf(kick), uriOf(sample)}, {}},
        {"not a file URI", false, Answer::kChosen, {"sftp://host" + kick}, {}},
        {"a file that is not there", false, Answer::kChosen, {uriOf(kit + "/gone.wav")}, {}},
        {"a folder", false, Answer::kChosen, {uriOf(kit)}, {}},
        {"a broken escape", false, Answer::kChosen, {uriOf(kit + "/kick%2.wav")}, {}},
        {"one bad among several", true, Answer::kChosen, {uriOf(kick), web, uriOf(sample)}, {}},
        {"several", true, Answer::kChosen, {uriOf(sample), uriOf(kick)}, {sample, kick}},
    };
    // One chooser serves all the cases, so each outcome, a failure included, must leave it ready
    // for the next start.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        portal->answerWith(c.answer, c.uris);
        ASSERT_TRUE(chooser->start(c.multiple ? kKitRequest : kSampleRequest));
        // Filled beforehand to show that poll leaves the vector as it was unless files were
        // chosen.
        std::vector<std::string> paths{"untouched"};
        // Without expected paths the portal's answer decides: kCancelled stays kCancelled and the
        // rest is kFailed. "no URI" is such a case: the portal says chosen, but with nothing in
        // the list the outcome is kFailed.
        const Status expected = !c.expected.empty()              ? Status::kChosen
                                : c.answer == Answer::kCancelled ? Status::kCancelled
                                                                 : Status::kFailed;
        EXPECT_EQ(outcomeOf(&paths), expected);
        EXPECT_EQ(paths, c.expected.empty() ? std::vector<std::string>{"untouched"} : c.expected);
        EXPECT_FALSE(chooser->isRunning());
    }
    EXPECT_FALSE(zenityRan());
}

TEST_F(PortalChooserTest, WhereThePortalCannotBeAskedTheDialogProgramIs) {
    struct Case {
        const char* what;
        const char* address; // the bus variable; null: unset
        const char* runtime; // XDG_RUNTIME_DIR; null: unset
        bool portalOnBus;
        Answer answer;
        // True when the portal's path is expected, false when zenity's is.
        bool portalAnswers;
    };
    const std::string bus = this->bus.address();
    // Both addresses are kept in locals because the cases hold pointers into them.
    const std::string noBus = "unix:path=" + folder.path() + "/no-bus";
    const Case cases[] = {
        {"no session bus", noBus.c_str(), nullptr, true, Answer::kChosen, false},
        {"no bus named anywhere", nullptr, nullptr, true, Answer::kChosen, false},
        {"an empty bus variable", "", nullptr, true, Answer::kChosen, false},
        {"no portal on the bus", bus.c_str(), nullptr, false, Answer::kChosen, false},
        {"the portal turns the call down", bus.c_str(), nullptr, true, Answer::kError, false},
        // A user session's bus, where no variable names it: the socket "bus" in the runtime
        // folder, which the test's bus happens to be.
        {"the runtime folder's bus", nullptr, folder.path().c_str(), true, Answer::kChosen, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set inside the loop and before the chooser is made, so each case starts it in an
        // environment of its own.
        const ScopedEnvironment address{"DBUS_SESSION_BUS_ADDRESS", c.address};
        const ScopedEnvironment runtime{"XDG_RUNTIME_DIR", c.runtime};
        // Taken off for the one case without a portal; the next case that wants one gets a new one
        // from the line below.
        if (!c.portalOnBus) portal.reset();
        if (portal == nullptr && c.portalOnBus) portal = std::make_unique<StandInPortal>(bus);
        ASSERT_TRUE(portal == nullptr || portal->running());
        if (portal != nullptr) portal->answerWith(c.answer, {uriOf(kick)});
        // A mark left by the case before would count as a run in this one.
        std::filesystem::remove(folder.path() + "/zenity.ran");
        installZenity(sample);

        chooser = createSystemFileChooser({bin});
        ASSERT_TRUE(chooser->start(kSampleRequest));
        std::vector<std::string> paths;
        EXPECT_EQ(outcomeOf(&paths), Status::kChosen);
        // The portal answers with kick and zenity with sample, so the path alone tells which of
        // them was asked.
        EXPECT_EQ(paths, std::vector<std::string>{c.portalAnswers ? kick : sample});
        EXPECT_EQ(zenityRan(), !c.portalAnswers);
    }
}

// Goes through both ways an open request can end from this side, cancel() and the destructor, and
// expects the portal to be told to close that very request.
TEST_F(PortalChooserTest, ClosingTheEditorClosesThePortalsRequest) {
    installZenity(sample);
    portal->answerWith(Answer::kNever);
    for (bool byDestructor : {false, true}) {
        SCOPED_TRACE(byDestructor ? "destructor" : "cancel");
        // Serves as the count of calls and of closings alike, because each round adds one of both:
        // 0 in the first round, 1 in the second.
        const size_t before = portal->calls().size();
        if (chooser == nullptr) chooser = createSystemFileChooser({bin});
        ASSERT_TRUE(chooser->start(kSampleRequest));
        // Open until the user answers, which this one never does.
        std::vector<std::string> paths{"untouched"};
        // Waits until the portal has the request; ended any earlier, there might be nothing on its
        // side to close.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (portal->calls().size() == before && std::chrono::steady_clock::now() < deadline) {
            EXPECT_EQ(chooser->poll(&paths), Status::kRunning);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_EQ(portal->calls().size(), before + 1);
        // Ten more polls, at least 20 ms together, show that the request stays open after it has
        // arrived.
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(chooser->poll(&paths), Status::kRunning);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }

        if (byDestructor) {
            chooser.reset();
        } else {
            chooser->cancel();
            EXPECT_FALSE(chooser->isRunning());
            // Cancelling from the code leaves no outcome to fetch, so poll answers kFailed;
            // kCancelled stands for a user who closed the dialog.
            EXPECT_EQ(chooser->poll(&paths), Status::kFailed);
        }
        EXPECT_EQ(paths, std::vector<std::string>{"untouched"});
        const std::string request = portal->calls().back().request;
        // The closing travels over the bus and may arrive after cancel() or the destructor has
        // returned, hence the wait.
        const auto closing = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (portal->closed().size() == before && std::chrono::steady_clock::now() < closing)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_EQ(portal->closed().size(), before + 1);
        EXPECT_EQ(portal->closed().back(), request);
    }
    EXPECT_FALSE(zenityRan());
    // An absent file reads as empty too, so this holds whether or not the file was made.
    EXPECT_EQ(contentsOf(folder.path() + "/state/tamborix/chooser-folder"), "")
        << "nothing was chosen";
}

} // namespace
