// The boxes of the plug-in's own loader, through the built plug-in on a desktop: a stand-in
// for the desktop's dialog program keeps each box up until the test answers it, as a person
// would. No host call waits for that answer: a program switch goes on while a box is up, and
// closing the instance ends the box.
#ifndef _WIN32
#include "samples/sample_registry.h"
#include "tests/support/data_home.h"
#include "tests/support/registry_fixture.h"
#include "tests/support/standard_error.h"
#include "tests/support/tamborix_host.h"
#include "tests/support/wav_bytes.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace tbx::testing;
using tbx::host::PluginInstance;

namespace {

using namespace std::chrono_literals;

constexpr int32_t sampleIdOf(int32_t c) { return 288 + c; }

// The boxes the stand-in has shown: each one's pid and arguments.
using Boxes = std::map<pid_t, std::vector<std::string>>;

class LoaderBoxes : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::create_directories(bin()));
        ASSERT_TRUE(std::filesystem::create_directories(shown()));
        // Shows its box until the file answer.PID appears, as a person would click OK.
        const std::string zenity = bin() + "/zenity";
        std::ofstream(zenity)
            << "#!/bin/sh\n"
               "printf '%s\\0' \"$@\" > \"$TBX_BOXES/box.$$\"\n"
               "while [ ! -e \"$TBX_BOXES/answer.$$\" ]; do /bin/sleep 0.01; done\n";
        ASSERT_EQ(::chmod(zenity.c_str(), 0755), 0);
        plugin = newTamborix();
        ASSERT_TRUE(plugin && plugin->effect());
    }

    void TearDown() override {
        if (plugin) closeWithin(plugin, 10s);
        answerEveryBox();
    }

    std::string bin() const { return folder.path() + "/bin"; }
    std::string shown() const { return folder.path() + "/boxes"; }

    // Every box shown so far; a box whose arguments are not written yet is left out.
    Boxes boxes() const {
        Boxes found;
        for (const auto& entry : std::filesystem::directory_iterator(shown())) {
            const std::string name = entry.path().filename().string();
            if (!name.starts_with("box.")) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string all((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
            std::vector<std::string> arguments;
            for (size_t start = 0, end; (end = all.find('\0', start)) != std::string::npos;
                 start = end + 1)
                arguments.push_back(all.substr(start, end - start));
            if (arguments.size() == 4) found[std::stoi(name.substr(4))] = arguments;
        }
        return found;
    }

    // The first box that is not among before, once it is up (ten seconds at most).
    std::optional<std::pair<pid_t, std::vector<std::string>>> newBox(const Boxes& before = {}) {
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < end) {
            for (const auto& box : boxes())
                if (!before.contains(box.first)) return box;
            std::this_thread::sleep_for(2ms);
        }
        return std::nullopt;
    }

    void answer(pid_t box) const {
        std::ofstream(shown() + "/answer." + std::to_string(box)) << "OK";
    }
    void answerEveryBox() const {
        for (const auto& box : boxes())
            answer(box.first);
    }

    // True when call returns within the limit. Otherwise every box is answered until it has
    // returned, so that a test that fails still ends.
    bool returnsWithin(const std::function<void()>& call, std::chrono::milliseconds limit) {
        std::packaged_task<void()> task(call);
        std::future<void> done = task.get_future();
        std::thread caller(std::move(task));
        const bool inTime = done.wait_for(limit) == std::future_status::ready;
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (done.wait_for(10ms) != std::future_status::ready &&
               std::chrono::steady_clock::now() < end)
            answerEveryBox();
        caller.join();
        return inTime;
    }

    bool closeWithin(std::unique_ptr<PluginInstance>& instance, std::chrono::milliseconds limit) {
        return returnsWithin([&] { instance.reset(); }, limit);
    }

    ScratchFolder folder;
    DataHome dataHome{folder.path() + "/data"};
    ScopedEnvironment path{"PATH", (folder.path() + "/bin").c_str()};
    ScopedEnvironment display{"DISPLAY", ":0"};
    ScopedEnvironment boxesFolder{"TBX_BOXES", (folder.path() + "/boxes").c_str()};
    std::unique_ptr<PluginInstance> plugin;
};

std::vector<std::string> errorBox(const std::string& caption, const std::string& text) {
    return {"--error", "--no-markup", "--title=" + caption, "--text=" + text};
}

// A session restored by parameters whose files are bad: what one pass of the loader could
// not load comes in one box after it, each file's message under its channel numbers, and a
// program switch meanwhile does not wait for the box to be answered.
TEST_F(LoaderBoxes, APassTellsItsFailuresInOneBoxAndASwitchGoesOnMeanwhile) {
    const std::string first = folder.path() + "/first.wav";
    const std::string gone = folder.path() + "/gone.wav";
    const std::string corrupt =
        folder.write("corrupt.wav", riff("WAVE", {chunk("data", values16({1, 2}))}));
    ASSERT_FALSE(corrupt.empty());
    const int32_t firstId = tbx::storeSamplePath(first);
    const int32_t goneId = tbx::storeSamplePath(gone);
    const int32_t corruptId = tbx::storeSamplePath(corrupt);

    plugin->setParameter(sampleIdOf(0), static_cast<float>(firstId));
    const auto box = newBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->second, errorBox("ERROR", "Channel 1:\nCould not open file:\n" + first));

    EXPECT_TRUE(returnsWithin([&] { plugin->dispatch(effSetProgram, 0, 1); }, 2s))
        << "the switch waited for the loader's box";

    // Set while the box is up: the next pass takes them all.
    const Boxes before = boxes();
    plugin->setParameter(sampleIdOf(3), static_cast<float>(corruptId));
    plugin->setParameter(sampleIdOf(8), static_cast<float>(goneId));
    plugin->setParameter(sampleIdOf(9), static_cast<float>(goneId));
    plugin->setParameter(sampleIdOf(20), 999999.0f);
    answer(box->first);
    const auto next = newBox(before);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->second, errorBox("FATAL ERROR", "Channel 4:\nFile seems corrupt:\n" + corrupt +
                                                        "\n\nChannels 9, 10:\nCould not open "
                                                        "file:\n" +
                                                        gone +
                                                        "\n\nChannel 21:\nCould not load sample\n"
                                                        "Could not open file:"));
}

// The host closes the instance while the loader's box is up: the close returns at once, the
// dialog program is ended, and the message is left on standard error.
TEST_F(LoaderBoxes, ClosingEndsABoxStillUp) {
    const std::string gone = folder.path() + "/gone.wav";
    plugin->setParameter(sampleIdOf(5), static_cast<float>(tbx::storeSamplePath(gone)));
    const auto box = newBox();
    ASSERT_TRUE(box);

    bool inTime = false;
    const std::string left = captureStandardError([&] { inTime = closeWithin(plugin, 1s); });
    EXPECT_TRUE(inTime) << "the close waited for the loader's box";
    EXPECT_EQ(::kill(box->first, 0), -1) << "the dialog program is still there";
    EXPECT_EQ(errno, ESRCH);
    EXPECT_EQ(left, "ERROR: Channel 6:\nCould not open file:\n" + gone + "\n");
}

} // namespace
#endif
