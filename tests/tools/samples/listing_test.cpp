// list and missing over dictionaries made in the test: every sample with what the plug-in's
// reader makes of its file, in id order, one aligned line each.
#include "tests/tools/samples/tool_console.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <iomanip>
#include <sstream>

namespace {

using namespace tbx::testing;

// The fixture adds nothing to its base; it only gives these tests a suite name.
class SampleListing : public SampleToolTest {};

// state and reason are what the tool must print. The id is not stored, as it follows from the
// case's place in the table.
struct ListedCase {
    const char* what;
    std::string text; // the entry's path
    const char* state;
    std::string reason;
};

// setw holds for one item only, so it is set again for the state. Seven columns fit "missing" and
// "refused", and "ok" gets five blanks: id 1 at width 2 begins " 1  ok       ".
std::string listedLine(int width, int32_t id, const ListedCase& c, const std::string& shown) {
    std::ostringstream line;
    line << std::setw(width) << id << "  " << std::left << std::setw(7) << c.state << "  " << shown
         << (c.reason.empty() ? "" : ": " + c.reason) << '\n';
    return line.str();
}

TEST_F(SampleListing, EachSampleShowsWhetherThePluginsReaderLoadsItsFile) {
    std::filesystem::create_directories(file("kit"));
    // The pipe has no writer, so a reader that simply opened it would block and hang the test.
    ASSERT_EQ(::mkfifo(file("pipe.wav").c_str(), 0600), 0);
    const std::vector<ListedCase> cases = {
        {"16-bit mono", goodWav("kick.wav"), "ok", ""},
        {"8-bit stereo", files.write("hat.wav", wav8(2, {1, 2, 3, 4})), "ok", ""},
        {"a file that is gone", file("gone.wav"), "missing", ""},
        {"in a folder that is gone", file("moved/snare.wav"), "missing", ""},
        {"float values",
         files.write("float.wav",
                     riff("WAVE", {fmt(3, 1, 44100, 32), chunk("data", Bytes(16, 0))})),
         "refused", "Wrong file format"},
        {"data cut short",
         files.write("cut.wav", join({chunkClaiming("RIFF", 1000, text("WAVE")),
                                      fmt(1, 1, 44100, 16), chunkClaiming("data", 800, {1, 2})})),
         "refused", "File seems corrupt"},
        {"no WAV file at all", files.write("notes.txt", text("some words")), "refused",
         "File seems corrupt"},
        {"a folder", file("kit"), "refused", "is a folder, not a sample file"},
        // Opened, it would wait for a writer that never comes.
        {"a pipe", file("pipe.wav"), "refused", "is not a regular file"},
        {"a path longer than the plug-in reads back", "/" + std::string(600, 'a'), "refused",
         "the path is longer than 511 bytes, more than the plug-in reads back"},
    };
    // Written from the last id down: the listing is in id order, not in the store's.
    Values values;
    // Testing before the decrement lets an unsigned index run down to 0 without wrapping: ten
    // cases are stored from f10 to f1.
    for (std::size_t i = cases.size(); i-- > 0;)
        values.emplace_back("f" + std::to_string(i + 1), cases[i].text);
    putValues(values);

    std::string listed;
    std::string missing;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const ListedCase& c = cases[i];
        ASSERT_FALSE(c.text.empty()) << c.what;
        // Ten cases make the largest id 10, hence a width of 2.
        const std::string line = listedLine(2, int32_t(i + 1), c, c.text);
        listed += line;
        // The missing command must print the same lines as list, with the same width and order,
        // less those that are ok.
        if (std::string(c.state) != "ok") missing += line;
    }
    const CommandRun list = runSamples({"list"});
    // Samples that do not load are no failure for list, which answers 0; missing answers 1 for the
    // same store.
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.out, listed);
    EXPECT_EQ(list.err, "");

    const CommandRun onlyMissing = runSamples({"missing"});
    EXPECT_EQ(onlyMissing.status, 1);
    EXPECT_EQ(onlyMissing.out, missing);
    // Two of the ten cases are ok, which leaves eight.
    EXPECT_NE(onlyMissing.err.find("8 of 10 samples do not load"), std::string::npos)
        << onlyMissing.err;
    EXPECT_NE(onlyMissing.err.find("tbx-samples relocate"), std::string::npos);
    EXPECT_EQ(messages.take(), std::vector<Message>{}) << "the tool shows no message boxes";
}

TEST_F(SampleListing, MissingIsQuietAndAnswersZeroWhenEverySampleLoads) {
    // The label l1 reads like the path of a file that is gone, but only f entries are samples, so
    // it must not count.
    putValues({{"f1", goodWav("kick.wav")}, {"f2", goodWav("snare.wav")}, {"l1", "gone.wav"}});
    const CommandRun run = runSamples({"missing"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
}

TEST_F(SampleListing, PathsAndLabelsWithOddCharactersStayOneLineEach) {
    // Line breaks, tabs, backslashes and blanks at either end are escaped, while inner blanks and
    // the UTF-8 bytes of the accented letter stay as they are. Without the escapes one entry could
    // fill two lines, or a blank at its end go unseen.
    putValues({{"f1", "/kits/two\nlines.wav"},
               {"f12", " /kits/lead blank.wav"},
               {"l3", "hh\tclose"},
               {"l1", "Kick \\ drum"},
               {"l20", "Caf\xc3\xa9 "}});
    // The ids 1 and 12 share a column as wide as the longer one. Both files are gone, yet the
    // status is 0.
    const CommandRun samples = runSamples({"list"});
    EXPECT_EQ(samples.status, 0);
    EXPECT_EQ(samples.out, " 1  missing  /kits/two\\nlines.wav\n"
                           "12  missing  \\x20/kits/lead blank.wav\n");

    // Labels have no file to be read, so their lines carry no state.
    const CommandRun labels = runSamples({"list", "--labels"});
    EXPECT_EQ(labels.status, 0);
    EXPECT_EQ(labels.out, " 1  Kick \\\\ drum\n"
                          " 3  hh\\tclose\n"
                          "20  Caf\xc3\xa9\\x20\n");
}

// Names the plug-in never reads ("f01" is read as "f1" by nobody) are no entries: they are
// told of, and neither listed nor touched.
TEST_F(SampleListing, ValuesThatNameNoIdAreToldOfButNotListed) {
    putValues({{"f1", goodWav("kick.wav")}, {"f01", "/other.wav"}, {"x7", "/x.wav"}, {"f", "/"}});
    const CommandRun run = runSamples({"list"});
    EXPECT_EQ(run.status, 0);
    // The id column is one wide, so the names that are no entries do not widen it either.
    EXPECT_EQ(run.out, "1  ok       " + file("kick.wav") + "\n");
    // The quotes are part of the search: without them "f" would be found inside the report on
    // "f01".
    for (const char* name : {"\"f01\"", "\"x7\"", "\"f\""})
        EXPECT_NE(run.err.find(name), std::string::npos) << name << " in " << run.err;
}

TEST_F(SampleListing, AnEmptyDictionarySaysSo) {
    putValues({});
    // The first element spells out its type, and the second braced list takes it from there.
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"list"}, {"list", "--labels"}}) {
        const CommandRun run = runSamples(command);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "");
        // The remark goes to the error stream, so a program that reads the listing gets empty
        // output.
        EXPECT_NE(run.err.find("the dictionary holds no"), std::string::npos) << run.err;
    }
    // With no samples there is none that fails to load, so missing answers 0.
    EXPECT_EQ(runSamples({"missing"}).status, 0);
}

} // namespace
