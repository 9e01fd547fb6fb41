// tbx-samples run as a user runs it: the command line, the exit statuses and the streams.
#include "tests/support/tool_runner.h"
#include "tests/support/wav_bytes.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

namespace {

using namespace tbx::testing;

// Starts the built tbx-samples program for one command after another and holds its exit status,
// standard output and standard error against the expected text. A test writes its input files with
// put(), then passes a command line to samples(). What one run leaves for the next is the store on
// disk under the fixture's folder, so the tests of listing, relocating and exporting import an
// entries file first. The last test puts something other than a file in the store's place and runs
// the commands against that.
class SamplesTool : public ToolFolder {
  protected:
    ToolRun samples(std::vector<std::string> arguments,
                    std::chrono::seconds limit = std::chrono::seconds(120)) const {
        // The limit bounds a run that hangs. The default of 120 s is generous; a test that expects
        // a possible hang passes a shorter one.
        return run(TBX_SAMPLES_PATH, std::move(arguments), limit);
    }
    void put(const std::string& name, const std::string& content) const {
        // The unnamed stream is closed at the end of the statement, so the content is on disk
        // before the next run starts. A folder within the name must exist already, since a stream
        // makes none.
        std::ofstream(path(name), std::ios::binary) << content;
    }
};

TEST_F(SamplesTool, BadUsageShowsHowToUseItWithStatusTwo) {
    struct Usage {
        std::vector<std::string> arguments;
        std::string problem;
    };
    // Every problem is the whole first line after "tbx-samples: ", so wording counts down to the
    // plural: "takes 1 operand, not 0" but "takes 0 operands, not 1".
    const std::vector<Usage> cases = {
        {{}, "give a command"},
        {{"lsit"}, "\"lsit\" is no command"},
        {{"list", "--dry-run"}, "list: no option --dry-run"},
        {{"missing", "extra"}, "missing: takes 0 operands, not 1"},
        {{"relocate", "/old"}, "relocate: takes 2 operands, not 1"},
        {{"export"}, "export: takes 1 operand, not 0"},
        {{"import", "a", "b"}, "import: takes 1 operand, not 2"},
    };
    for (const Usage& c : cases) {
        SCOPED_TRACE(c.problem);
        const ToolRun run = samples(c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with("tbx-samples: " + c.problem + "\nusage: tbx-samples"))
            << run.err;
    }
    // Help that was asked for is a result, not an error: the usage text moves to standard output
    // and the status is 0.
    const ToolRun help = samples({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("usage: tbx-samples list")) << help.out;
}

TEST_F(SamplesTool, AMovedFolderIsFoundAgainWithOneCommand) {
    std::filesystem::create_directories(path("old"));
    const Bytes kick = wav16(1, {1, 2});
    // Built from a range, the string keeps the zero bytes of the WAV header, where a C string
    // would end.
    put("old/kick.wav", std::string(kick.begin(), kick.end()));
    // The entry holds the full path, so renaming the folder below breaks it while the store itself
    // stays unchanged.
    put("entries.txt", "sample 1 " + path("old/kick.wav") + "\nlabel 1 Kick\n");
    ASSERT_EQ(samples({"import", path("entries.txt")}).status, 0);
    EXPECT_EQ(samples({"missing"}).status, 0);

    std::filesystem::rename(path("old"), path("new"));
    const ToolRun missing = samples({"missing"});
    // Status 1 tells that a path was found missing; 2 is kept for commands that could not do their
    // work.
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "1  missing  " + path("old/kick.wav") + "\n");

    // "--" lets a folder's name start with a dash.
    const ToolRun moved = samples({"relocate", "--", path("old"), path("new")});
    EXPECT_EQ(moved.status, 0) << moved.err;
    EXPECT_EQ(samples({"missing"}).status, 0);
    // "ok" is padded to the width of "missing", so the paths line up in one column.
    EXPECT_EQ(samples({"list"}).out, "1  ok       " + path("new/kick.wav") + "\n");
}

TEST_F(SamplesTool, AnExportToStandardOutputIsTheFileAlone) {
    put("entries.txt", "sample 3 /kits/kick.wav\n");
    ASSERT_EQ(samples({"import", path("entries.txt")}).status, 0);
    const ToolRun exported = samples({"export", "-"});
    EXPECT_EQ(exported.status, 0);
    EXPECT_TRUE(exported.out.starts_with("#")) << exported.out;
    EXPECT_TRUE(exported.out.ends_with("\nsample 3 /kits/kick.wav\n")) << exported.out;
    // The summary goes to standard error, so that saving standard output gives a file with no
    // stray line in it.
    EXPECT_EQ(exported.err, "exported 1 sample path and 0 labels\n");
}

// The store's name holding something that is no file: every command says what stands there
// and ends, without opening it (a pipe would keep it waiting for a writer), and leaves it.
TEST_F(SamplesTool, AStoreThatIsNoFileIsRefusedWithoutWaiting) {
    const std::string store = path("data/tamborix/registry.sqlite3");
    put("entries.txt", "sample 1 /kits/kick.wav\n");
    const struct {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; the store's path
        // reaches them as the argument.
        void (*make)(const std::string& store);
        std::string problem;
    } stores[] = {
        {"a pipe", [](const std::string& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); },
         "is a named pipe (FIFO), not a file"},
        {"a folder", [](const std::string& at) { std::filesystem::create_directory(at); },
         "is a folder"},
        {"a link to /dev/zero",
         [](const std::string& at) { std::filesystem::create_symlink("/dev/zero", at); },
         "is a character device (such as /dev/zero), not a file"},
    };
    const std::vector<std::vector<std::string>> commands = {
        {"list"},
        {"list", "--labels"},
        {"missing"},
        {"export", path("out.txt")},
        {"export", "-"},
        {"relocate", "/kits", "/new"},
        {"relocate", "/kits", "/new", "--dry-run"},
        {"import", path("entries.txt")},
        {"import", path("entries.txt"), "--dry-run"},
    };
    for (const auto& s : stores) {
        SCOPED_TRACE(s.what);
        // Clears what the previous kind left. A symbolic link is removed itself, and its target
        // /dev/zero is not touched.
        std::filesystem::remove_all(path("data"));
        std::filesystem::create_directories(path("data/tamborix"));
        s.make(store);
        // Looks at the name without following a link or opening anything. For the third store the
        // kind is therefore "symlink", and a link swapped for a real file would be noticed.
        const auto kind = std::filesystem::symlink_status(store).type();
        for (const std::vector<std::string>& command : commands) {
            SCOPED_TRACE(command[0] + (command.size() > 1 ? " " + command[1] : ""));
            // Opening the pipe would block and reading /dev/zero would never end, so five seconds
            // turn either into a quick failure.
            const ToolRun run = samples(command, std::chrono::seconds(5));
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, "tbx-samples: " + store + ": " + s.problem + "; left as it is\n");
            EXPECT_EQ(std::filesystem::symlink_status(store).type(), kind);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(path("out.txt")));
}

} // namespace
