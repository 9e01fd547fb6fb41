// relocate: the paths under a folder rewritten in place, each id and each value's place kept,
// or refused with nothing changed.
#include "tests/tools/samples/tool_console.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace {

using namespace tbx::testing;

// Runs the relocate command inside the test's process on a store filled by putValues, then checks
// its status, its streams and the values that valuesOf reads back. A table covers which paths
// match and when a move is refused; the tests after it cover the file status shown for a moved
// path, dry runs, relative folders and equal folders. The store lies under XDG_DATA_HOME, so the
// table points that variable at a fresh folder for each row. Values are compared in order, so an
// entry taken out and put back at another place would fail too.
class Relocate : public SampleToolTest {};

// The text in told also decides what a row expects: one that begins with "tbx-samples:" is a
// refusal, any other a success. A new refusal row must keep that beginning.
struct RelocateCase {
    const char* what;
    Values before;
    std::string oldFolder;
    std::string newFolder;
    Values after;     // as before when refused
    std::string told; // a line of the output, or of the refusal
};

// Pushes a moved path past the limit of 511 bytes: "/", these 600 bytes and "/a.wav" make the 607
// that the refusal names.
const std::string kLong(600, 'p');

// A path matches when it equals the old name or goes on with a slash after it: "/old/kits" takes
// "/old/kits/kick.wav", but neither "/old/kitsch/b.wav" nor "/old/kits2.wav". The root folder
// already ends in its slash, so joining must not double it: "/old/a.wav" moved into "/" is
// "/a.wav".
TEST_F(Relocate, MovesTheWholeFolderAndNeverHalfAName) {
    // Two samples may end on one path if they shared one before, as f4 and f9 do. A clash is a
    // moved path meeting one that stays: f1 would become /new/a.wav, which f7 holds. The refusal
    // rows also carry a sample besides the one named, to show that it was not moved on its own.
    const std::vector<RelocateCase> cases = {
        {"a moved folder, sub-folders with it; labels and other folders stay",
         {{"f1", "/old/kits/kick.wav"},
          {"l1", "/old/kits/kick.wav"},
          {"f2", "/other/hat.wav"},
          {"f3", "/old/kits/toms/floor.wav"}},
         "/old/kits",
         "/new/place",
         {{"f1", "/new/place/kick.wav"},
          {"l1", "/old/kits/kick.wav"},
          {"f2", "/other/hat.wav"},
          {"f3", "/new/place/toms/floor.wav"}},
         "moved 2 sample paths from /old/kits to /new/place\n"},
        {"half a folder's name is left alone",
         {{"f1", "/old/kits/a.wav"}, {"f2", "/old/kitsch/b.wav"}, {"f3", "/old/kits2.wav"}},
         "/old/kits",
         "/new",
         {{"f1", "/new/a.wav"}, {"f2", "/old/kitsch/b.wav"}, {"f3", "/old/kits2.wav"}},
         "moved 1 sample path from /old/kits to /new\n"},
        {"trailing slashes are the same folder",
         {{"f1", "/old/a.wav"}},
         "/old/",
         "/new//",
         {{"f1", "/new/a.wav"}},
         "moved 1 sample path from /old to /new\n"},
        {"a single file's path, not one that starts alike",
         {{"f1", "/old/a.wav"}, {"f2", "/old/a.wav.bak"}},
         "/old/a.wav",
         "/new/b.wav",
         {{"f1", "/new/b.wav"}, {"f2", "/old/a.wav.bak"}},
         "moved 1 sample path from /old/a.wav to /new/b.wav\n"},
        {"from the root folder: every absolute path",
         {{"f1", "/a.wav"}, {"f2", "relative/b.wav"}},
         "/",
         "/mnt/disk",
         {{"f1", "/mnt/disk/a.wav"}, {"f2", "relative/b.wav"}},
         "moved 1 sample path from / to /mnt/disk\n"},
        {"into the root folder",
         {{"f1", "/old/a.wav"}},
         "/old",
         "/",
         {{"f1", "/a.wav"}},
         "moved 1 sample path from /old to /\n"},
        {"paths equal already move together",
         {{"f4", "/old/a.wav"}, {"f9", "/old/a.wav"}},
         "/old",
         "/new",
         {{"f4", "/new/a.wav"}, {"f9", "/new/a.wav"}},
         "moved 2 sample paths from /old to /new\n"},
        {"a name that names no id is no entry",
         {{"f01", "/old/a.wav"}, {"f2", "/old/b.wav"}},
         "/old",
         "/new",
         {{"f01", "/old/a.wav"}, {"f2", "/new/b.wav"}},
         "moved 1 sample path from /old to /new\n"},
        {"nothing under the folder",
         {{"f1", "/old/a.wav"}},
         "/nowhere",
         "/new",
         {{"f1", "/old/a.wav"}},
         "no sample path lies under /nowhere; nothing was changed\n"},
        {"refused: a moved path is the path of a sample that stays",
         {{"f1", "/old/a.wav"}, {"f2", "/old/b.wav"}, {"f7", "/new/a.wav"}},
         "/old",
         "/new",
         {{"f1", "/old/a.wav"}, {"f2", "/old/b.wav"}, {"f7", "/new/a.wav"}},
         "tbx-samples: relocate: sample 1 would become /new/a.wav, the path of sample 7\n"},
        {"refused: a moved path longer than the plug-in reads back",
         {{"f1", "/old/a.wav"}, {"f2", "/old/b.wav"}},
         "/old",
         "/" + kLong,
         {{"f1", "/old/a.wav"}, {"f2", "/old/b.wav"}},
         "tbx-samples: relocate: sample 2 would become a path of 607 bytes; the plug-in reads "
         "back at most 511\n"},
    };
    for (const RelocateCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A store of its own for each row, so no entry of an earlier row can match or clash. The
        // folder is declared before the variable that names it and is therefore destroyed after
        // it.
        TemporaryFolder home;
        ScopedEnvironment dataHome("XDG_DATA_HOME", home.path().c_str());
        putValues(c.before);

        const CommandRun run = runSamples({"relocate", c.oldFolder, c.newFolder});
        // Refusals are told on the error stream with status 2, results on the output with status
        // 0, so this one flag picks both the status and the stream to search.
        const bool refused = c.told.starts_with("tbx-samples:");
        EXPECT_EQ(run.status, refused ? 2 : 0);
        const std::string& told = refused ? run.err : run.out;
        // Searched for, not compared whole: a successful move also prints a line for each moved
        // sample, which the rows leave out.
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
        if (refused) {
            EXPECT_NE(run.err.find("nothing was changed"), std::string::npos);
        }
        // Checked for refusals as well, where after repeats before. An unreadable store gives no
        // values at all and so fails here too.
        EXPECT_EQ(valuesOf(), c.after);
    }
}

TEST_F(Relocate, ReportsEachChangeWithTheNewFilesStatus) {
    // Only the new folder is created. The old one does not exist, as after a real move, so
    // relocate has to work from the stored text and not from the disk.
    const std::string oldKit = file("old"), newKit = file("new");
    std::filesystem::create_directories(newKit);
    ASSERT_FALSE(files.write("new/kick.wav", wav16(1, {1, 2, 3})).empty());
    ASSERT_FALSE(files.write("new/bad.wav", text("no wav")).empty());
    // One sample for each status at the new place: a readable file, a file that is no wav, and
    // none at all. The fourth lies elsewhere and must not appear in the report.
    putValues({{"f1", oldKit + "/kick.wav"},
               {"f2", oldKit + "/bad.wav"},
               {"f10", oldKit + "/gone.wav"},
               {"f3", "/elsewhere/x.wav"}});

    const CommandRun run = runSamples({"relocate", oldKit, newKit});
    // Status 0 although one file is refused and one is missing: the status tells whether the paths
    // were moved, not whether the files can be used.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, " 1  ok       " + oldKit + "/kick.wav -> " + newKit + "/kick.wav\n" +
                           " 2  refused  " + oldKit + "/bad.wav -> " + newKit +
                           "/bad.wav: File seems corrupt\n" + "10  missing  " + oldKit +
                           "/gone.wav -> " + newKit + "/gone.wav\n" + "moved 3 sample paths from " +
                           oldKit + " to " + newKit + "\n");
    // Ids come in number order, 3 before 10, although f10 is stored before f3. They are padded to
    // the widest id shown, and sample 1 is left out because its file is fine.
    EXPECT_EQ(runSamples({"missing"}).out,
              " 2  refused  " + newKit + "/bad.wav: File seems corrupt\n" +
                  " 3  missing  /elsewhere/x.wav\n10  missing  " + newKit + "/gone.wav\n");
}

TEST_F(Relocate, ADryRunTellsTheSameAndChangesNothing) {
    const Values before = {{"f1", "/old/a.wav"}, {"f2", "/old/b.wav"}};
    putValues(before);
    const CommandRun dry = runSamples({"relocate", "--dry-run", "/old", "/new"});
    EXPECT_EQ(dry.status, 0);
    // The status is that of the new path, so even a dry run has to look for the file there;
    // neither test folder holds one.
    EXPECT_NE(dry.out.find("1  missing  /old/a.wav -> /new/a.wav\n"), std::string::npos) << dry.out;
    EXPECT_NE(dry.out.find("dry run: would move 2 sample paths from /old to /new; nothing was "
                           "changed\n"),
              std::string::npos)
        << dry.out;
    EXPECT_EQ(valuesOf(), before);
}

// The user types folders as the shell completes them: relative to where they stand.
TEST_F(Relocate, RelativeFoldersAreTakenFromTheCurrentFolder) {
    const std::filesystem::path before = std::filesystem::current_path();
    // The current folder belongs to the whole process, and the command runs in this process. It is
    // put back before the checks, so that neither they nor a later test start from the scratch
    // folder.
    std::filesystem::current_path(files.path());
    putValues({{"f1", file("old/kits/a.wav")}});
    // The folder "moved" is never made, so "./moved/../new" has to be shortened as text to "new"
    // and cannot be looked up on the disk.
    const CommandRun run = runSamples({"relocate", "old/kits/", "./moved/../new"});
    std::filesystem::current_path(before);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(valuesOf(), (Values{{"f1", file("new/a.wav")}}));
}

TEST_F(Relocate, TheSameFolderTwiceIsRefused) {
    putValues({{"f1", "/old/a.wav"}});
    // The two differ only by the trailing slash, so they must be compared after it is dropped; the
    // message shows the shortened form.
    const CommandRun run = runSamples({"relocate", "/old", "/old/"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("/old is the old folder and the new one"), std::string::npos);
}

} // namespace
