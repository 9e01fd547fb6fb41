// Runs a tool (tbx-render, tbx-waveform) as a user runs it, in a folder of its own with
// a registry of its own, and gives back its exit status and what it printed.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace tbx::testing {

struct ToolRun {
    int status = -1; // the exit status, -1 when the tool did not exit normally or was killed
    std::string out;
    std::string err;
};

inline std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ToolFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tbx-render-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        // The tool's registry lives here, and no message may reach a screen.
        setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        setenv("DISPLAY", "", 1);
        setenv("WAYLAND_DISPLAY", "", 1);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    std::string path(const std::string& name) const { return (folder / name).string(); }

    // Starts the tool with its output going to the folder's records; -1 when it cannot.
    pid_t start(const std::string& program, std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), program);
        std::vector<char*> argv;
        for (std::string& a : arguments)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string outPath = path("stdout.txt"), errPath = path("stderr.txt");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        pid_t pid = -1;
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }

    // Waits for a started tool; one that has not ended within the limit is killed and
    // fails the test, so that a tool that hangs cannot hang the suite.
    ToolRun finish(pid_t pid, std::chrono::seconds limit = std::chrono::seconds(120)) const {
        ToolRun result;
        if (pid > 0) {
            const auto deadline = std::chrono::steady_clock::now() + limit;
            int status = 0;
            pid_t ended = 0;
            while ((ended = waitpid(pid, &status, WNOHANG)) == 0 &&
                   std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (ended == 0) {
                ::kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                ADD_FAILURE() << "the tool did not end within " << limit.count() << " s";
            } else if (ended == pid) {
                result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
        }
        result.out = fileText(path("stdout.txt"));
        result.err = fileText(path("stderr.txt"));
        return result;
    }

    ToolRun run(const std::string& program, std::vector<std::string> arguments,
                std::chrono::seconds limit = std::chrono::seconds(120)) const {
        return finish(start(program, std::move(arguments)), limit);
    }

#ifdef TBX_RENDER_PATH
    ToolRun render(std::vector<std::string> arguments,
                   std::chrono::seconds limit = std::chrono::seconds(120)) const {
        return run(TBX_RENDER_PATH, std::move(arguments), limit);
    }
#endif

    // Files in the folder other than the tool's own records.
    std::vector<std::string> filesLeft() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name != "stdout.txt" && name != "stderr.txt" && name != "data")
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path folder;
};

} // namespace tbx::testing
