// Stores the tool cannot use: not made yet, not the user's to write, damaged, or held by
// another program. Each is told with the store's path and exit status 2, and the file is left
// as it was: a damaged store is reported, never repaired.
#include "tests/support/tool_runner.h"
#include "tests/tools/samples/tool_console.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using namespace tbx::testing;
namespace fs = std::filesystem;

class StoreFailures : public SampleToolTest {
  protected:
    void SetUp() override {
        put("entries.txt", "sample 1 /kits/kick.wav\n");
        put("other.txt", "sample 2 /kits/snare.wav\n");
    }
    void put(const std::string& name, const std::string& content) const {
        ASSERT_FALSE(files.write(name, text(content)).empty());
    }
    // Every command that reads or changes the store, as a user would type it.
    std::vector<std::vector<std::string>> everyCommand() const {
        return {{"list"},
                {"list", "--labels"},
                {"missing"},
                {"relocate", "/kits", "/new"},
                {"relocate", "/kits", "/new", "--dry-run"},
                {"export", file("out.txt")},
                {"import", file("other.txt")},
                {"import", file("other.txt"), "--dry-run"}};
    }
    // Every command ends with exit 2 and this problem of the store, leaving its file as it was.
    void expectEveryCommandRefused(const std::string& problem) const {
        const std::string before = fileText(databasePath());
        for (const std::vector<std::string>& command : everyCommand()) {
            SCOPED_TRACE(command[0]);
            const CommandRun run = runSamples(command);
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.err, "tbx-samples: " + databasePath().string() + problem);
            EXPECT_EQ(fileText(databasePath()), before);
        }
    }
};

TEST_F(StoreFailures, WithoutAStoreOnlyImportMakesOne) {
    for (const std::vector<std::string>& command : everyCommand()) {
        if (command[0] == "import") continue;
        SCOPED_TRACE(command[0]);
        const CommandRun run = runSamples(command);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "tbx-samples: " + databasePath().string() +
                               ": no sample dictionary here yet (the plug-in makes it when an "
                               "instance first starts)\n");
    }
    const CommandRun dry = runSamples({"import", file("entries.txt"), "--dry-run"});
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_FALSE(fs::exists(databasePath())) << "a dry run made the store";

    const CommandRun run = runSamples({"import", file("entries.txt")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(valuesOf(), (Values{{"f1", "/kits/kick.wav"}}));
    // The plug-in reads what the tool made.
    EXPECT_EQ(tbx::findEntry(tbx::EntryKind::kSamplePath, 1).text, "/kits/kick.wav");
}

// Run by a user who may read the store but not write it; as root, the child gives root up.
TEST_F(StoreFailures, AStoreTheUserCannotWriteIsToldAndReadsStillWork) {
    putValues({{"f1", "/kits/kick.wav"}});
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::owner_exec |
                               fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec;
    // The import's file is the other user's to read as well.
    for (const fs::path& p :
         {dataHome.path(), dataHome.path() / "tamborix", databasePath(), fs::path(files.path())})
        fs::permissions(p, readOnly);
    const std::string before = fileText(databasePath());

    auto readOnlyUser = [&] {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(10);
        int code = 0;
        for (const std::vector<std::string>& change :
             {std::vector<std::string>{"relocate", "/kits", "/new"},
              {"import", file("other.txt")}}) {
            const CommandRun run = runSamples(change);
            if (run.status != 2) code |= 1;
            if (run.err.find(databasePath().string() + ": you cannot write the store") ==
                std::string::npos)
                code |= 2;
            if (run.err.find("nothing was changed") == std::string::npos) code |= 4;
        }
        // Looking still works, a dry run too.
        if (runSamples({"list"}).status != 0) code |= 8;
        if (runSamples({"relocate", "/kits", "/new", "--dry-run"}).status != 0) code |= 16;
        std::_Exit(code);
    };
    EXPECT_EXIT(readOnlyUser(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(fileText(databasePath()), before);
    for (const fs::path& p :
         {dataHome.path(), dataHome.path() / "tamborix", fs::path(files.path())})
        fs::permissions(p, fs::perms::owner_all, fs::perm_options::add);
}

TEST_F(StoreFailures, AFileThatIsNoDatabaseIsLeftAsItIs) {
    fs::create_directories(databasePath().parent_path());
    {
        std::ofstream garbage(databasePath(), std::ios::binary);
        garbage << std::string(8192, 'x');
    }
    expectEveryCommandRefused(
        ": is not a sample dictionary (not an SQLite database); left as it is\n");
}

// Damage past the first pages: the key opens, but its values cannot all be read.
TEST_F(StoreFailures, DamagedValuesAreReportedAndNothingIsWritten) {
    putValues(manyLongValues());
    damageValues();
    expectEveryCommandRefused(
        ": its values cannot all be read: the file is damaged; nothing was changed\n");
    EXPECT_FALSE(fs::exists(file("out.txt"))) << "a part of the dictionary was exported";
}

// An sqlite3 session in a transaction, say: the tool waits its while, then gives up.
TEST_F(StoreFailures, AStoreHeldByAnotherProgramIsToldAndNothingChanges) {
    putValues({{"f1", "/kits/kick.wav"}});
    tbx::platform::RegistryKey held;
    ASSERT_TRUE(held.open(kTamborixKey, tbx::platform::RegistryAccess::kStore));
    const CommandRun run = runSamples({"relocate", "/kits", "/new"});
    held.close();
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(databasePath().string() + ": another program held the store"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(valuesOf(), (Values{{"f1", "/kits/kick.wav"}}));
}

} // namespace
